/*
 * Makes and removes a scratch directory and copies whole files from and to the standard streams;
 * failure shows as an empty path or a false result.
 */
#include "standard_streams.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

ScratchDirectory::ScratchDirectory() {
    std::error_code failure;
    std::string pattern = (std::filesystem::temp_directory_path(failure) / "corvane.XXXXXX");
    if (!failure && ::mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

bool CopyStandardInputTo(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    char buffer[65536];
    // The last, short read fails but still leaves bytes, which gcount reports.
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0)
        file.write(buffer, std::cin.gcount());
    file.close();
    return !file.fail() && std::cin.eof() && !std::cin.bad();
}

bool CopyToStandardOutput(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Inserting an empty buffer would set failbit on std::cout, and an empty file would count as a
    // failed copy.
    if (file.peek() != std::char_traits<char>::eof())
        std::cout << file.rdbuf();
    std::cout.flush();
    return static_cast<bool>(std::cout);
}
