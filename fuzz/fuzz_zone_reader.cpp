// The zone file reader, sorting included, on arbitrary bytes.
#include "fuzz_input_file.h"
#include "model/zone.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size);
    CZone zone;
    zone.kind = kZonePrimary;
    zone.domain = "example.com";
    zone.LoadFile(input.path(), zone.domain, "", 1);
    return 0;
}
