// The panel library as the host sees it: loaded with dlopen, its entry points
// looked up by their exported names.
#pragma once

#include <string>

class PanelLibrary {
public:
    using Entry = void (*)();

    PanelLibrary() = default;
    ~PanelLibrary();
    PanelLibrary(const PanelLibrary&) = delete;
    PanelLibrary& operator=(const PanelLibrary&) = delete;

    // Loads the library built beside the host, else the one the loader finds
    // by name; `error` says why neither loaded.
    bool open(std::string& error);
    // The entry point of that exported name, or null.
    Entry entry(const std::string& name) const;

private:
    void* handle_ = nullptr;
};
