// "-" as a file name: standard input copied into a scratch file that the
// readers can open, and a file written in a scratch directory copied to
// standard output.
#pragma once

#include <string>

// A private directory under the system's temporary directory, removed with
// what it holds when the object goes.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Empty when the directory could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Copies all of standard input into `path`; false when it cannot.
bool CopyStandardInputTo(const std::string& path);
// Copies the file to standard output; false when it cannot.
bool CopyToStandardOutput(const std::string& path);
