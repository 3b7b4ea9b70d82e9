// Reading the files the system is given: regular files only, and none of a
// pseudo file system (/proc, /sys...), whose sizes say nothing and whose reads
// may block or never end. A FIFO or a device is refused without being read.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace platform {

// The errno values of the refusals.
inline constexpr int kNotRegularFile = EINVAL;
inline constexpr int kPseudoFile = ENODEV;
inline constexpr int kGrewWhileRead = EFBIG;
inline constexpr int kOverBudget = E2BIG;

// What a refusal, or another errno of a read, says in a message.
std::string ReadFailureText(int error);

// Opens `path` for reading when it is a regular file of a real file system;
// -1 with errno set otherwise. Never waits for a FIFO's writer.
int OpenRegularFile(const std::string& path);

inline constexpr std::size_t kLargestWholeFile = std::size_t{1} << 30;

// The whole content of a regular file, read to the size it had when opened: a
// file that grows meanwhile is refused (kGrewWhileRead), and so is one larger
// than `limit` (kOverBudget). Nothing, with errno set, on failure.
std::optional<std::string> ReadWholeFile(const std::string& path,
                                         std::size_t limit = kLargestWholeFile);
// The same from a descriptor opened by OpenRegularFile, read from its start.
std::optional<std::string> ReadWholeFile(int fd, std::size_t limit = kLargestWholeFile);

// A file of a pseudo file system that the system reads on purpose (a
// process's /proc/<pid>/stat): it has no size, so it is read to its end, at
// most `limit` bytes (beyond them kOverBudget). Nothing, with errno set, for
// a file of any other file system or on failure.
std::optional<std::string> ReadPseudoFile(const std::string& path,
                                          std::size_t limit = std::size_t{1} << 20);

// What one load (a file and everything it includes) may read in all. Each file
// is read as a stream that ends at the size the file had when opened; a file
// that grows meanwhile, or a byte or a file beyond the budget, fails the
// stream's reads, which the readers take for a file not read whole.
class ReadBudget {
public:
    ReadBudget(int files, std::uint64_t bytes) : files_(files), bytes_(bytes) {}

    // A stream on `path` for reading, which fclose releases; null with errno
    // set when the file is refused or no file is left in the budget.
    std::FILE* Open(const std::string& path);

    // Why the last failed read failed (kGrewWhileRead, kOverBudget), or 0.
    int failure() const { return failure_; }
    // The read bits (of 0444) that every file opened had.
    unsigned readableBits() const { return readable_; }

private:
    friend struct BudgetStream;
    int files_;
    std::uint64_t bytes_;
    int failure_ = 0;
    unsigned readable_ = 0444;
};

// The budgets of one load of a zone (its includes) and of named.boot (its
// includes): far above any real configuration, the benchmarks' million-record
// zone among them, and far below what a file that includes itself would take.
inline constexpr int kLoadFiles = 1000;
inline constexpr std::uint64_t kZoneLoadBytes = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kBootLoadBytes = std::uint64_t{64} << 20;

} // namespace platform
