/*
 * Reads files whole or as a stream while bounding how much is taken in. OpenRegularFile admits
 * only regular files outside the pseudo file systems, and both the path form of ReadWholeFile and
 * ReadBudget::Open go through it. A file is read up to the size it had when opened and then probed
 * for one more byte, so that growth is reported instead of yielding a cut text. ReadBudget shares
 * one allowance of files and bytes among its streams. Failures leave their reason in errno, which
 * is why it is saved around close.
 */
#include "platform/file_read.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

// File systems whose files are made up as they are read.
bool IsPseudoFileSystem(const struct statfs& fileSystem) {
    constexpr long kPseudo[] = {PROC_SUPER_MAGIC,    SYSFS_MAGIC,       DEBUGFS_MAGIC,
                                TRACEFS_MAGIC,       SECURITYFS_MAGIC,  CGROUP_SUPER_MAGIC,
                                CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC,      EFIVARFS_MAGIC,
                                PSTOREFS_MAGIC,      DEVPTS_SUPER_MAGIC};
    const long type = static_cast<long>(fileSystem.f_type);
    return std::find(std::begin(kPseudo), std::end(kPseudo), type) != std::end(kPseudo);
}

// Reads what `fd` holds next; 0 at its end, -1 with errno set.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// Whether `fd`, read up to its size at opening, holds more now.
bool HoldsMore(int fd) {
    char probe = 0;
    return ReadSome(fd, &probe, 1) > 0;
}

} // namespace

// The state behind a FILE made by ReadBudget::Open. It owns the descriptor but only points to the
// budget, which must therefore outlive the stream.
struct BudgetStream {
    int fd;
    std::uint64_t left; // of the size the file had when opened
    ReadBudget* budget;

    static ssize_t Read(void* cookie, char* buffer, std::size_t size) {
        auto* stream = static_cast<BudgetStream*>(cookie);
        // A plain 0 here would pass for a normal end of file, so the file is probed first and one
        // that has grown becomes a read error.
        if (stream->left == 0) {
            if (!HoldsMore(stream->fd)) {
                return 0;
            }
            return stream->Fail(kGrewWhileRead);
        }
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, stream->left));
        // Refused before anything is read. With a buffer of 4096 and 1000 bytes left in the file,
        // wanted is 1000; a budget of 600 fails the read and is not reduced.
        if (wanted > stream->budget->bytes_) {
            return stream->Fail(kOverBudget);
        }
        const ssize_t got = ReadSome(stream->fd, buffer, wanted);
        // Charges what was actually read, which may be less than wanted. A 0 from a file that
        // shrank goes on to the caller as its end.
        if (got > 0) {
            stream->left -= static_cast<std::uint64_t>(got);
            stream->budget->bytes_ -= static_cast<std::uint64_t>(got);
        }
        return got;
    }
    static int Close(void* cookie) {
        auto* stream = static_cast<BudgetStream*>(cookie);
        const int result = ::close(stream->fd);
        // The stream was allocated in ReadBudget::Open and is freed here, when stdio closes the
        // FILE or when no FILE could be made for it.
        delete stream;
        return result;
    }
    ssize_t Fail(int error) {
        // Kept in the budget as well as in errno, so the reason is still there after the stream is
        // closed and errno overwritten.
        budget->failure_ = error;
        errno = error;
        return -1;
    }
};

std::string ReadFailureText(int error) {
    switch (error) {
    case kNotRegularFile:
        return "not a regular file";
    case kPseudoFile:
        return "a file of a pseudo file system";
    case kGrewWhileRead:
        return "a file that grew while it was read";
    case kOverBudget:
        return "beyond what one load may read";
    default:
        return std::strerror(error);
    }
}

int OpenRegularFile(const std::string& path) {
    struct stat status {};
    // A device is not even opened: opening some has effects of its own.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        errno = kNotRegularFile;
        return -1;
    }
    // O_NONBLOCK keeps the open from hanging if a FIFO has taken the path since the stat. The
    // checks below are made on the descriptor, so they hold for the file really opened; the last
    // of them clears the flag again for ordinary reads.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct statfs fileSystem {};
    int error = 0;
    if (::fstat(fd, &status) != 0 || ::fstatfs(fd, &fileSystem) != 0) {
        error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        error = kNotRegularFile;
    } else if (IsPseudoFileSystem(fileSystem)) {
        error = kPseudoFile;
    } else if (::fcntl(fd, F_SETFL, 0) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
        // close may change errno, so the reason is put back after it.
        errno = error;
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadWholeFile(int fd, std::size_t limit) {
    struct stat status {};
    // Rewinds, so the whole file is read wherever the descriptor stood. One that cannot seek fails
    // here.
    if (::fstat(fd, &status) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // Tested before the string is allocated, so a huge file costs no memory. A file of exactly
    // `limit` bytes is accepted.
    if (size > limit) {
        errno = kOverBudget;
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t got = ReadSome(fd, content.data() + filled, content.size() - filled);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            content.resize(filled); // it shrank meanwhile: what is there now
            return content;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (HoldsMore(fd)) {
        errno = kGrewWhileRead;
        return std::nullopt;
    }
    return content;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> content = ReadWholeFile(fd, limit);
    // Saved so that the caller sees the error of the read and not one from close.
    const int error = errno;
    ::close(fd);
    errno = error;
    return content;
}

// The opposite case to OpenRegularFile: only files of a pseudo file system are accepted. The size
// from stat is not used; the file is read piece by piece to its end, with the limit applied to
// what has arrived.
std::optional<std::string> ReadPseudoFile(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct statfs fileSystem {};
    std::optional<std::string> content;
    // The reason given when the test of the file system does not pass; later failures replace it.
    int error = kNotRegularFile;
    if (::fstatfs(fd, &fileSystem) == 0 && IsPseudoFileSystem(fileSystem)) {
        content.emplace();
        char buffer[4096];
        ssize_t got = 0;
        while (content && (got = ReadSome(fd, buffer, sizeof buffer)) > 0) {
            // With a limit of 5000, pieces of 4096 and 1000 bytes come to 5096, so the content is
            // dropped. The loop then stops before another read, and got is still positive, so the
            // error set here is kept.
            if (content->size() + static_cast<std::size_t>(got) > limit) {
                content.reset();
                error = kOverBudget;
            } else {
                content->append(buffer, static_cast<std::size_t>(got));
            }
        }
        if (got < 0) {
            error = errno;
            content.reset();
        }
    }
    ::close(fd);
    if (!content) {
        errno = error;
    }
    return content;
}

std::FILE* ReadBudget::Open(const std::string& path) {
    // An exhausted file count is recorded in failure_, whereas a file that cannot be opened sets
    // only errno and does not use up one of the files.
    if (files_ <= 0) {
        failure_ = kOverBudget;
        errno = kOverBudget;
        return nullptr;
    }
    const int fd = OpenRegularFile(path);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        errno = error;
        return nullptr;
    }
    --files_;
    // Keeps the read bits common to all files opened so far: after one of mode 0644 and one of
    // 0600, at most 0400 is left.
    readable_ &= status.st_mode & 0444;
    auto* stream = new BudgetStream{fd, static_cast<std::uint64_t>(status.st_size), this};
    // The stream can be neither written nor repositioned, as it has no functions for that. On
    // success the caller owns it, and closing it closes the descriptor too.
    std::FILE* file =
        ::fopencookie(stream, "r", {BudgetStream::Read, nullptr, nullptr, BudgetStream::Close});
    if (file == nullptr) {
        BudgetStream::Close(stream);
    }
    return file;
}

} // namespace platform
