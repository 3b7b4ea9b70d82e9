#include "panel_library.h"

#include <dlfcn.h>
#include <filesystem>
#include <link.h>

namespace {

// Found through the host's run path.
const char* const kLibraryName = "libcorvanepanels.so";

} // namespace

PanelLibrary::~PanelLibrary() {
    if (handle_ != nullptr)
        dlclose(handle_);
}

bool PanelLibrary::open(std::string& error) {
    handle_ = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        error = dlerror();
    return handle_ != nullptr;
}

std::string PanelLibrary::file() const {
    const link_map* map = nullptr;
    if (handle_ == nullptr || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return {};
    return std::filesystem::path(map->l_name).lexically_normal().string();
}

PanelLibrary::Entry PanelLibrary::entry(const std::string& name) const {
    return handle_ ? reinterpret_cast<Entry>(dlsym(handle_, name.c_str())) : nullptr;
}
