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

    // Loads the library the loader finds by its name (the host's run path
    // names its directory); `error` says why it did not load.
    bool open(std::string& error);
    // The file the library was loaded from.
    std::string file() const;
    // The entry point of that exported name, or null.
    Entry entry(const std::string& name) const;

private:
    void* handle_ = nullptr;
};
