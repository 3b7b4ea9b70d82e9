// The reading context of one zone file: a buffered character reader with one
// character of put-back, the line counter, the current word and the current
// origin. Records share it while the file is read, so that a record carries
// none of this state.
#pragma once

#include "model/zone_problem.h"
#include "platform/file_read.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class TextReader {
public:
    static constexpr int kEnd = EOF;
    static constexpr std::size_t kWordLimit = 511;

    // Opens `path` for reading within the load's `budget`; null (errno set)
    // when it cannot be opened or is refused (a device, a FIFO or a file of
    // /proc would never end or never start).
    static std::unique_ptr<TextReader> Open(const std::string& path, platform::ReadBudget& budget);
    // Reads from a text in memory (tests).
    static std::unique_ptr<TextReader> FromText(const std::string& text);
    // Reads `file`, which it closes when it goes.
    explicit TextReader(std::FILE* file);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // The next character, a carriage return before a line feed dropped, or kEnd.
    int Get() {
        int c = pending_;
        if (c == kNone)
            c = RawGet();
        else
            pending_ = kNone;
        if (capturing_ && c != kEnd)
            captured_ += static_cast<char>(c);
        return c;
    }
    // Gives back the character last read (never kEnd).
    void PutBack(int c);

    // Reads one word into `token`; answers whether a word was read. A line end
    // that ends a word stays in the file; one met before any word is consumed.
    // "(" and ")" outside quotes group a record over lines: they end a word,
    // are never part of one, and a line end inside them is a blank.
    bool ReadWord();
    // Appends the rest of the line (up to a comment or the line end, which stays
    // in the file; inside parentheses up to the line end after the last one)
    // to `token`, the parentheses left out.
    void ReadRestOfLine();
    // The first character that is neither blank, line end, comment nor
    // parenthesis, consumed; a stray ")" is answered, and a line end after
    // the parentheses closed is answered and stays.
    int NextSignificant();
    // An SOA number: decimal digits, or a count with time units (1h30m).
    // Answers 0 for anything else and sets `numberMisread`. Held at 0xFFFFFFFF.
    std::uint32_t ReadNumber();
    // Reads the ")" that close the open parentheses, across blanks, line ends
    // and comments; false when anything else comes first.
    bool CloseGroups();
    // Skips to the line end, which stays in the file.
    void SkipLine();
    // Skips the rest of a rejected record: to the line end outside parentheses
    // and quotes, counting the text read since `StartCapture` from its
    // position `from` on (an owner field rewritten when the record is kept
    // does not count).
    void SkipRecord(std::size_t from = 0);

    // Everything read from here on is kept in `captured` (for lines the zone
    // keeps as read); clears `damaged` and the parentheses of the last record.
    void StartCapture();
    const std::string& captured() const { return captured_; }

    int lineNumber = 1;
    std::string token;
    bool tokenHasEscapedDot = false;        // an escaped "." that a name cannot hold
    std::string origin;                     // the current origin for relative names
    bool explicitTtl = false;               // set by CRR::Parse: the record gave a TTL
    bool typeRead = false;                  // set by CRR::Parse: the record's type was read
    ZoneProblem reason = ZoneProblem::None; // why the last record was rejected
    // Since StartCapture, characters were lost (a word or line beyond the
    // limit), or a line or the file ended inside quotes.
    bool damaged = false;
    int groupDepth = 0;         // parentheses open in the record being read
    bool groupsClosed = false;  // the last of them was closed
    bool unbalanced = false;    // a ")" without its "(", or the file ended inside one
    bool numberMisread = false; // an SOA number held something else

    // The file could not be read to its end: an I/O error, not the end.
    bool ReadFailed() const { return std::ferror(file_) != 0; }

private:
    static constexpr int kNone = kEnd - 1; // no put-back character
    static constexpr std::size_t kBlockSize = 64 * 1024;

    int RawGet() {
        if (next_ == end_ && !Refill())
            return kEnd;
        const int c = static_cast<unsigned char>(*next_++);
        if (c != '\r' || (next_ == end_ && !Refill()) || *next_ != '\n')
            return c;
        ++next_;
        return '\n';
    }
    bool Refill();
    bool TakePlainRun();
    void SkipSpacesAndTabs();
    void SkipBlanks();
    bool Append(char c);
    bool ReadEscape();
    void Group(int parenthesis);

    std::FILE* file_;
    // The file is read a block at a time: a character costs no library call.
    std::unique_ptr<char[]> block_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    int pending_ = kNone;
    bool capturing_ = false;
    std::string captured_;
};

// Space, tab, vertical tab, form feed or carriage return.
constexpr bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}
// Whether `text` ends in a backslash that escapes whatever follows it (one
// inside a comment escapes nothing).
bool EndsInEscape(std::string_view text);
