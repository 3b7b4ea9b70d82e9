#include "panel_library.h"

#include <dlfcn.h>

namespace {

const char* const kLibraryName = "libcorvanepanels.so";

} // namespace

PanelLibrary::~PanelLibrary() {
    if (handle_ != nullptr)
        dlclose(handle_);
}

bool PanelLibrary::open(std::string& error) {
    handle_ = dlopen(CORVANE_PANEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        handle_ = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        error = dlerror();
    return handle_ != nullptr;
}

PanelLibrary::Entry PanelLibrary::entry(const std::string& name) const {
    return handle_ ? reinterpret_cast<Entry>(dlsym(handle_, name.c_str())) : nullptr;
}
