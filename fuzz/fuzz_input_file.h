// The readers under test take file paths: each input is written to one file of
// a private directory, and the current directory is put back afterwards (the
// boot reader's `directory` changes it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInputFile {
public:
    FuzzInputFile(const std::uint8_t* data, std::size_t size);
    ~FuzzInputFile();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previousDirectory_;
};
