// The service's event log, "Application\Corvane": a text file the service
// appends its messages to, one per line. The file is named by the service
// key's value "EventLog" (default %SystemRoot%/system32/config/Corvane.log).
// Every complete (line-feed terminated) line is one record, numbered from 1;
// its source is "Corvane" and the line is its first insertion string. A file
// that became shorter, or was replaced by another file, has been cleared and
// numbering starts again at 1. A missing file is an empty log that may appear
// later.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

inline constexpr const char* kCorvaneEventLogName = "Application\\Corvane";
inline constexpr const char* kDefaultEventLogPath = "%SystemRoot%/system32/config/Corvane.log";

struct EventRecord {
    std::uint32_t recordNumber = 0;
    std::string sourceName; // "Corvane"
    std::string text;       // the first insertion string: the line, without its line end
};

enum class ReadDirection { Forwards, Backwards };

class EventLog {
public:
    // Opens the log named kCorvaneEventLogName (null for any other name); the
    // file is found through the settings store of the current root.
    static std::unique_ptr<EventLog> Open(const std::string& logName);
    // The log kept in `path` (expanded already).
    explicit EventLog(std::string path);

    // The number of records; nothing when the file exists but cannot be read.
    // Only what was appended since the last call is read.
    std::optional<std::uint32_t> NumberOfRecords();

    // Reads record `number`; later sequential reads continue from it.
    std::optional<EventRecord> ReadRecord(std::uint32_t number);
    // Reads the record after (Forwards) or before (Backwards) the last one
    // read; with none read yet, the oldest or the newest. Nothing at either
    // end of the log.
    std::optional<EventRecord> ReadNext(ReadDirection direction);

    const std::string& path() const { return path_; }

private:
    // Brings the line index up to date with the file; false when it cannot
    // be read. `fd` receives the open file (-1 when it is missing), which the
    // caller closes.
    bool update(int& fd);
    void clear();
    std::uint32_t count() const;
    std::optional<EventRecord> readAt(int fd, std::uint32_t number);

    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool known_ = false;            // device_ and inode_ name the indexed file
    std::vector<off_t> lineStarts_; // offset of each complete line, then the end
    std::uint32_t position_ = 0;    // number of the last record read, 0 for none
};

} // namespace platform
