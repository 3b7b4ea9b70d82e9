#include "panel_library.h"

#include <cstddef>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <vector>

namespace {

const char* const kLibraryName = "libcorvanepanels.so";

// The directories the loader searches for the host's own libraries, its run
// path among them. The host looks there itself: a dlopen by name searches the run
// path of its caller, which is not the host when a sanitizer intercepts it.
std::vector<std::string> HostSearchPath() {
    void* self = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (self == nullptr || dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0)
        return {};
    std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    std::vector<std::string> directories;
    if (dlinfo(self, RTLD_DI_SERINFO, info) == 0) {
        for (unsigned i = 0; i < info->dls_cnt; ++i)
            directories.emplace_back(info->dls_serpath[i].dls_name);
    }
    return directories;
}

} // namespace

PanelLibrary::~PanelLibrary() {
    if (handle_ != nullptr)
        dlclose(handle_);
}

bool PanelLibrary::open(std::string& error) {
    for (const std::string& directory : HostSearchPath()) {
        const std::string path = directory + "/" + kLibraryName;
        if (std::filesystem::exists(path)) {
            handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            break;
        }
    }
    if (handle_ == nullptr)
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
