// The boot file reader on arbitrary bytes.
#include "fuzz_input_file.h"
#include "model/boot_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size);
    CBootFile boot;
    boot.Load(input.path());
    return 0;
}
