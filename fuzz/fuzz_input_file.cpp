#include "fuzz_input_file.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

const std::string& InputDirectory() {
    static const std::string directory = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return directory;
}

} // namespace

FuzzInputFile::FuzzInputFile(const std::uint8_t* data, std::size_t size)
    : path_(InputDirectory() + "/input"), previousDirectory_(std::filesystem::current_path()) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

FuzzInputFile::~FuzzInputFile() {
    if (chdir(previousDirectory_.c_str()) != 0)
        std::perror("chdir");
}
