// The settings store reader on arbitrary bytes: open the service key and read
// its values as both kinds.
#include "fuzz_input_file.h"
#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size);
    auto key = platform::SettingsKey::Open(platform::kServiceKeyPath, input.path());
    if (key == nullptr)
        return 0;
    for (const char* name : {"Generate C Class", "Admin Level", "ImagePath", "EventLog"}) {
        key->ReadDword(name);
        key->ReadString(name);
    }
    key->OpenSubkey("Commands");
    return 0;
}
