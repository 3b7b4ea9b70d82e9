/*
 * Gives readers that take a path the bytes of one fuzz input. The constructor overwrites the same
 * file for each input and notes the current directory; the destructor only changes back to it, so
 * the file stays until exit.
 */
#include "fuzz_input_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

std::string g_directory;

// A run that ends leaves no directory behind.
void RemoveInputDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(g_directory, ignored);
}

const std::string& InputDirectory() {
    if (g_directory.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return g_directory = std::filesystem::temp_directory_path().string();
        g_directory = pattern;
        // Registered only for a directory made here: the fallback above is the shared temporary
        // directory, which must not be deleted.
        std::atexit(RemoveInputDirectory);
    }
    return g_directory;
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
