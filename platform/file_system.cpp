#include "platform/file_system.h"

#include "platform/atomic_file.h"
#include "platform/file_read.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int SetCurrentDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0 ? 0 : errno;
}

std::string GetCurrentDirectory() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

bool FileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool CopyFileNoOverwrite(const std::string& from, const std::string& to) {
    const std::optional<std::string> content = ReadWholeFile(from);
    // Written whole before it takes the name, so that a crash never leaves a
    // part of a copy that a later check would take for the copy.
    return content && CreateFileAtomically(to, *content).ok;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    // The top of the file system is "/", not "".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace platform
