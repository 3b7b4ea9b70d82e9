// The dotted-address parser and the address element on arbitrary text.
#include "model/address.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParseDottedAddress(text);
    Address address;
    address.SetFromText(text);
    return 0;
}
