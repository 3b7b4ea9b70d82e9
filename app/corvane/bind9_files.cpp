/*
 * Checks, hands over and opens files by descriptor, so that what was examined is what gets
 * changed. All three functions open through OpenUnfollowed and then ask fstat what was really
 * opened. EventLogRefusal only judges a path, while GiveFiles changes owners and
 * OpenEventLogToAppend returns a descriptor the caller must close.
 */
#include "bind9_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Opens `path` without following a link in its last step, and without
// waiting on a FIFO; -1 with errno set.
int OpenUnfollowed(const std::string& path, int flags) {
    // O_NOFOLLOW guards only the last component; links in earlier directories are still followed.
    // The mode counts only when a caller passes O_CREAT.
    return ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
}

// A directory, or a regular file that no other name shares.
bool MayBeGiven(const struct stat& status) {
    return S_ISDIR(status.st_mode) || (S_ISREG(status.st_mode) && status.st_nlink == 1);
}

bool Inside(const fs::path& path, const fs::path& directory) {
    // Compares whole components, not characters: "/srv/ab" is not inside "/srv/a", though the
    // directory itself counts as inside.
    const auto [inRoot, inPath] =
        std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
    return inRoot == directory.end();
}

} // namespace

std::optional<std::string> EventLogRefusal(const std::string& eventLog, const std::string& root) {
    std::error_code failure;
    const fs::path realRoot = fs::canonical(root, failure);
    // Only the parent is resolved, so a link in the last component stays visible to the open
    // below, and a log that doesn't exist yet can still be judged.
    const fs::path directory =
        failure ? fs::path() : fs::canonical(fs::path(eventLog).parent_path(), failure);
    if (failure || !Inside(directory, realRoot))
        return "is not inside the machine root " + root;
    const int fd = OpenUnfollowed(eventLog, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return errno == ELOOP ? std::string("is a symbolic link")
                              : std::string("cannot be opened: ") + std::strerror(errno);
    }
    struct stat status {};
    const bool fits = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
    ::close(fd);
    if (!fits)
        return "is not a regular file of its own";
    return std::nullopt;
}

std::vector<std::string> GiveFiles(const std::vector<std::string>& paths, uid_t uid, gid_t gid) {
    std::vector<std::string> refused;
    for (const std::string& path : paths) {
        const int fd = OpenUnfollowed(path, O_RDONLY);
        struct stat status {};
        // Both failures leave their reason in errno, which must be read before close can change
        // it.
        if (fd < 0 || ::fstat(fd, &status) != 0) {
            refused.push_back(path + ": " + std::strerror(errno));
        } else if (!MayBeGiven(status)) {
            refused.push_back(path + ": not a directory or a regular file of its own");
        } else if (::fchown(fd, uid, gid) != 0) {
            refused.push_back(path + ": " + std::strerror(errno));
        }
        if (fd >= 0)
            ::close(fd);
    }
    return refused;
}

int OpenEventLogToAppend(const std::string& eventLog) {
    const int fd = OpenUnfollowed(eventLog, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return -1;
    struct stat status {};
    // F_SETFL replaces the status flags, so this turns off the O_NONBLOCK used for opening and
    // keeps O_APPEND.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(fd, F_SETFL, O_APPEND) != 0) {
        ::close(fd);
        // Set after close, so the caller's strerror has a definite reason even when the file was
        // merely of the wrong type.
        errno = EINVAL;
        return -1;
    }
    return fd;
}
