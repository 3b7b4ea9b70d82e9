/*
 * Presents a growing text file as numbered records by keeping the offset at which each complete
 * line starts. Every public read opens the file afresh and has update extend that index from where
 * it last stopped, then fetches the wanted line by its offsets. When the file turns out to be
 * missing, replaced or cut short, the index and the reading position are reset together, so a
 * position never refers to lines of an earlier file.
 */
#include "platform/event_log.h"

#include "platform/ascii.h"
#include "platform/environment.h"
#include "platform/file_read.h"
#include "platform/service_manager.h"
#include "platform/settings_store.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

// Holds a reference, not a copy: the closer is made while fd is still -1, and update stores the
// open descriptor in it afterwards.
class FileCloser {
public:
    explicit FileCloser(const int& fd) : fd_(fd) {}
    ~FileCloser() {
        if (fd_ >= 0)
            close(fd_);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    const int& fd_;
};

// Reads at an offset of its own without moving the file position. Reaching the end of the file
// before `size` bytes is a failure.
bool ReadExactly(int fd, off_t offset, char* buffer, std::size_t size) {
    while (size > 0) {
        const ssize_t got = pread(fd, buffer, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

std::string EventLogPathFromSettings() {
    std::string path = kDefaultEventLogPath;
    if (const auto key = SettingsKey::Open(kServiceKeyPath)) {
        if (const auto value = key->ReadString("EventLog"))
            path = *value;
    }
    return ExpandEnvironment(path).value_or(path);
}

} // namespace

EventLog::EventLog(std::string path) : path_(std::move(path)) {
    clear();
}

std::unique_ptr<EventLog> EventLog::Open(const std::string& logName) {
    if (!EqualAsciiNoCase(logName, kCorvaneEventLogName))
        return nullptr;
    return std::make_unique<EventLog>(EventLogPathFromSettings());
}

void EventLog::clear() {
    // The index always holds at least one offset, the end of the last complete line, so back() and
    // size() - 1 are valid even for an empty log.
    lineStarts_.assign(1, 0);
    position_ = 0;
    known_ = false;
}

std::uint32_t EventLog::count() const {
    const std::size_t lines = lineStarts_.size() - 1;
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(lines, std::numeric_limits<std::uint32_t>::max()));
}

bool EventLog::update(int& fd) {
    // A FIFO or a file of /proc named by the settings would hang the panel.
    fd = OpenRegularFile(path_);
    // A missing file is an empty log and a success, with fd left at -1; other failures to open it
    // are reported as false.
    if (fd < 0) {
        clear();
        return errno == ENOENT;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return false;
    const off_t indexed = lineStarts_.back();
    char last = '\n';
    const bool replaced = known_ && (info.st_dev != device_ || info.st_ino != inode_);
    // A file rewritten to at least its old length still shows as cleared
    // when the indexed part no longer ends in a line feed.
    if (replaced || info.st_size < indexed ||
        (indexed > 0 && (!ReadExactly(fd, indexed - 1, &last, 1) || last != '\n')))
        clear();
    device_ = info.st_dev;
    inode_ = info.st_ino;
    known_ = true;

    std::vector<char> chunk(kChunkSize);
    // Starts after the last complete line, so an unfinished tail is read again next time. "ab\ncd"
    // gives the offsets 0 and 3, one record; once a line feed follows, reading from 3 adds 6 and
    // makes it two.
    off_t offset = lineStarts_.back();
    for (;;) {
        const ssize_t got = pread(fd, chunk.data(), chunk.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t i = 0; i < got; ++i) {
            if (chunk[static_cast<std::size_t>(i)] == '\n')
                lineStarts_.push_back(offset + i + 1);
        }
        offset += got;
    }
}

std::optional<std::uint32_t> EventLog::NumberOfRecords() {
    int fd = -1;
    const FileCloser closer(fd);
    if (!update(fd))
        return std::nullopt;
    return count();
}

std::optional<EventRecord> EventLog::readAt(int fd, std::uint32_t number) {
    if (fd < 0 || number == 0 || number > count())
        return std::nullopt;
    // A line runs up to the next line's start less its line feed. With offsets 0, 3 and 6, record
    // 2 takes bytes 3 and 4.
    const off_t begin = lineStarts_[number - 1];
    const off_t end = lineStarts_[number] - 1; // the line feed
    std::string text(static_cast<std::size_t>(end - begin), '\0');
    if (!ReadExactly(fd, begin, text.data(), text.size()))
        return std::nullopt;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    // Moved only after a successful read, so a failed one leaves sequential reading where it was.
    position_ = number;
    return EventRecord{number, kServiceName, std::move(text)};
}

std::optional<EventRecord> EventLog::ReadRecord(std::uint32_t number) {
    int fd = -1;
    const FileCloser closer(fd);
    if (!update(fd))
        return std::nullopt;
    return readAt(fd, number);
}

std::optional<EventRecord> EventLog::ReadNext(ReadDirection direction) {
    int fd = -1;
    const FileCloser closer(fd);
    if (!update(fd))
        return std::nullopt;
    // At the newest record the number asked for exceeds count() and readAt answers nothing; the
    // position stays, so the same call finds a line appended later. Going backwards from record 1
    // asks for 0, which readAt refuses as well.
    if (direction == ReadDirection::Forwards)
        return readAt(fd, position_ + 1);
    return readAt(fd, position_ == 0 ? count() : position_ - 1);
}

} // namespace platform
