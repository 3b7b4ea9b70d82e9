// The boot file reader on arbitrary bytes.
#include "fuzz_input_file.h"
#include "model/boot_file.h"

#include <cstdlib>

// The reader expands %NAME% in paths. One known name and no others keep runs
// the same on every machine, and keep the fuzzer from reading its own
// program through %_% on every run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    clearenv();
    setenv("SystemRoot", "/nonexistent", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size);
    CBootFile boot;
    boot.Load(input.path());
    return 0;
}
