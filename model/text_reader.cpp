#include "model/text_reader.h"

#include "model/text_format.h"
#include "platform/ascii.h"

namespace {

// Accumulates a count with time units, held at `limit`.
class Counter {
public:
    explicit Counter(std::uint64_t limit) : limit_(limit) {}
    void Digit(int c) { part_ = Hold(part_ * 10 + static_cast<unsigned>(c - '0')); }
    void Unit(std::uint32_t seconds) {
        total_ = Hold(total_ + part_ * seconds);
        part_ = 0;
    }
    std::uint64_t Value() const { return Hold(total_ + part_); }

private:
    std::uint64_t Hold(std::uint64_t value) const { return value > limit_ ? limit_ : value; }
    std::uint64_t limit_;
    std::uint64_t total_ = 0;
    std::uint64_t part_ = 0;
};

} // namespace

std::unique_ptr<TextReader> TextReader::Open(const std::string& path,
                                             platform::ReadBudget& budget) {
    std::FILE* file = budget.Open(path);
    if (file == nullptr)
        return nullptr;
    return std::make_unique<TextReader>(file);
}

std::unique_ptr<TextReader> TextReader::FromText(const std::string& text) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return nullptr;
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return std::make_unique<TextReader>(file);
}

TextReader::TextReader(std::FILE* file) : file_(file), block_(new char[kBlockSize]) {}

TextReader::~TextReader() {
    std::fclose(file_);
}

bool TextReader::Refill() {
    const std::size_t read = std::fread(block_.get(), 1, kBlockSize, file_);
    next_ = block_.get();
    end_ = next_ + read;
    return read != 0;
}

void TextReader::PutBack(int c) {
    if (c == kEnd)
        return;
    // A character still in the block is read again from there, so that a
    // word it starts is taken as a run.
    if (pending_ == kNone && next_ > block_.get() && next_[-1] == static_cast<char>(c))
        --next_;
    else
        pending_ = c;
    if (capturing_ && !captured_.empty())
        captured_.pop_back();
}

void TextReader::StartCapture() {
    damaged = false;
    groupDepth = 0;
    groupsClosed = false;
    unbalanced = false;
    numberMisread = false;
    captured_.clear();
    capturing_ = true;
}

bool TextReader::Append(char c) {
    if (token.size() >= kWordLimit) {
        damaged = true;
        return false;
    }
    token += c;
    return true;
}

// After a backslash: \DDD stands for the byte of that value; any other
// character is taken literally; at the end of the file the backslash stays.
// Answers false when the word is full.
bool TextReader::ReadEscape() {
    const int c = Get();
    if (c == kEnd) {
        damaged = true;
        return Append('\\');
    }
    if (c == '\n')
        ++lineNumber;
    if (!platform::IsAsciiDigit(c)) {
        tokenHasEscapedDot = tokenHasEscapedDot || c == '.';
        return Append(static_cast<char>(c));
    }
    char digits[3] = {static_cast<char>(c), 0, 0};
    int value = c - '0';
    for (int i = 1; i < 3; ++i) {
        const int next = Get();
        if (!platform::IsAsciiDigit(next)) {
            PutBack(next);
            for (int j = 0; j < i; ++j) {
                if (!Append(digits[j]))
                    return false;
            }
            return true;
        }
        digits[i] = static_cast<char>(next);
        value = value * 10 + (next - '0');
    }
    if (value > 255) {
        for (char digit : digits) {
            if (!Append(digit))
                return false;
        }
        return true;
    }
    tokenHasEscapedDot = tokenHasEscapedDot || value == '.';
    return Append(static_cast<char>(value));
}

namespace {

// The bytes that a word takes as they are, wherever they stand.
struct PlainWordBytes {
    constexpr PlainWordBytes() : plain() {
        for (int c = 0; c < 256; ++c)
            plain[c] = !IsBlank(c) && c != '\n' && c != ';' && c != '"' && c != '\\' && c != '(' &&
                       c != ')';
    }
    bool plain[256];
};

constexpr PlainWordBytes kPlainWordBytes;

bool IsPlainWordByte(char c) {
    return kPlainWordBytes.plain[static_cast<unsigned char>(c)];
}

} // namespace

// Takes the plain bytes that follow, as far as the block holds them, into the
// word at once. Answers true when the word is full: the byte that did not fit
// is lost, as a byte read alone would be.
bool TextReader::TakePlainRun() {
    if (pending_ != kNone)
        return false;
    const char* run = next_;
    while (run < end_ && IsPlainWordByte(*run))
        ++run;
    const std::size_t length = static_cast<std::size_t>(run - next_);
    const std::size_t room = kWordLimit - token.size();
    const bool full = length > room;
    token.append(next_, full ? room : length);
    const std::size_t taken = full ? room + 1 : length;
    if (capturing_)
        captured_.append(next_, taken);
    next_ += taken;
    damaged = damaged || full;
    return full;
}

// Skips the spaces and tabs that follow, as far as the block holds them.
void TextReader::SkipSpacesAndTabs() {
    if (pending_ != kNone)
        return;
    const char* run = next_;
    while (run < end_ && (*run == ' ' || *run == '\t'))
        ++run;
    if (capturing_)
        captured_.append(next_, run);
    next_ = run;
}

// Skips the blanks that follow; the character after them stays unread
// (without a put-back when the block holds it, so that the next word is taken
// as a run).
void TextReader::SkipBlanks() {
    for (;;) {
        SkipSpacesAndTabs();
        if (pending_ == kNone && next_ < end_ && !IsBlank(static_cast<unsigned char>(*next_)))
            return;
        const int c = Get();
        if (!IsBlank(c)) {
            PutBack(c);
            return;
        }
    }
}

void TextReader::Group(int parenthesis) {
    if (parenthesis == '(')
        ++groupDepth;
    else if (groupDepth > 0)
        groupsClosed = --groupDepth == 0;
    else
        unbalanced = true;
}

bool TextReader::ReadWord() {
    token.clear();
    tokenHasEscapedDot = false;
    bool quotedPart = false;
    for (;;) {
        if (TakePlainRun())
            return true;
        int c = Get();
        if (c == kEnd) {
            unbalanced = unbalanced || groupDepth > 0;
            return !token.empty() || quotedPart;
        }
        if (c == ';') {
            while ((c = Get()) != kEnd && c != '\n') {
            }
            if (c == kEnd) {
                unbalanced = unbalanced || groupDepth > 0;
                return !token.empty() || quotedPart;
            }
        }
        if (c == '(' || c == ')') {
            if (!token.empty() || quotedPart) {
                PutBack(c);
                return true;
            }
            Group(c);
            continue;
        }
        if (c == '\n' && groupDepth > 0) {
            ++lineNumber;
            if (!token.empty() || quotedPart)
                return true;
            continue;
        }
        if (c == '\n') {
            if (!token.empty() || quotedPart) {
                PutBack(c);
                return true;
            }
            ++lineNumber;
            return false;
        }
        if (IsBlank(c)) {
            SkipBlanks();
            if (!token.empty() || quotedPart)
                return true;
            continue;
        }
        if (c == '"') {
            for (;;) {
                c = Get();
                if (c == kEnd) {
                    damaged = true;
                    return !token.empty();
                }
                if (c == '\n') {
                    // The line end ends the word and stays for the next read,
                    // so that the words of the next line are not taken into
                    // this record; the record is taken for damaged.
                    PutBack(c);
                    damaged = true;
                    return !token.empty();
                }
                if (c == '"')
                    break;
                const bool fits = c == '\\' ? ReadEscape() : Append(static_cast<char>(c));
                if (!fits)
                    return true;
            }
            quotedPart = true;
            c = Get();
            PutBack(c);
            if (c == kEnd || c == '\n' || c == '(' || c == ')' || IsBlank(c))
                return true;
            continue;
        }
        // A character that does not fit ends the word and is lost.
        const bool fits = c == '\\' ? ReadEscape() : Append(static_cast<char>(c));
        if (!fits)
            return true;
    }
}

void TextReader::ReadRestOfLine() {
    for (;;) {
        int c = Get();
        if (c == kEnd || c == '\0') {
            unbalanced = unbalanced || (c == kEnd && groupDepth > 0);
            return;
        }
        if (c == ';') {
            while ((c = Get()) != kEnd && c != '\n') {
            }
            if (c == kEnd)
                continue;
        }
        if (c == '\n' && groupDepth == 0) {
            PutBack(c);
            return;
        }
        if (c == '\n' || c == '(' || c == ')') {
            // One blank stands for a line end or a parenthesis between words.
            if (c == '\n')
                ++lineNumber;
            else
                Group(c);
            if (!token.empty() && !IsBlank(static_cast<unsigned char>(token.back())))
                Append(' ');
            continue;
        }
        // Characters beyond the word limit are dropped.
        Append(static_cast<char>(c));
    }
}

int TextReader::NextSignificant() {
    for (;;) {
        int c = Get();
        // After its parentheses the record ends with its line.
        if (c == '\n' && groupsClosed && groupDepth == 0) {
            PutBack(c);
            return c;
        }
        if (c == '\n') {
            ++lineNumber;
            continue;
        }
        if (IsBlank(c))
            continue;
        if (c == '(' || (c == ')' && groupDepth > 0)) {
            Group(c);
            continue;
        }
        if (c == ';') {
            while ((c = Get()) != kEnd && c != '\n') {
            }
            if (c == '\n')
                ++lineNumber;
            continue;
        }
        return c;
    }
}

std::uint32_t TextReader::ReadNumber() {
    int c = NextSignificant();
    if (!platform::IsAsciiDigit(c)) {
        numberMisread = true;
        return 0;
    }
    Counter counter(0xFFFFFFFFu);
    bool afterDigit = false;
    for (;; c = Get()) {
        if (platform::IsAsciiDigit(c)) {
            counter.Digit(c);
            afterDigit = true;
        } else if (afterDigit && TimeUnitSeconds(c) != 0) {
            counter.Unit(TimeUnitSeconds(c));
            afterDigit = false;
        } else if (c == kEnd || c == '\n' || c == ';' || c == '(' || c == ')' || IsBlank(c)) {
            PutBack(c);
            return static_cast<std::uint32_t>(counter.Value());
        } else {
            numberMisread = true;
            return 0;
        }
    }
}

bool TextReader::CloseGroups() {
    while (groupDepth > 0) {
        int c = Get();
        if (c == '\n') {
            ++lineNumber;
        } else if (c == ';') {
            while ((c = Get()) != kEnd && c != '\n') {
            }
            if (c == '\n')
                ++lineNumber;
        } else if (c == ')') {
            --groupDepth;
        } else if (!IsBlank(c)) {
            PutBack(c);
            return false;
        }
        if (c == kEnd)
            return false;
    }
    return true;
}

void TextReader::SkipLine() {
    for (;;) {
        const int c = Get();
        if (c == kEnd || c == '\0')
            return;
        if (c == '\n') {
            PutBack(c);
            return;
        }
    }
}

namespace {

// Where a scan of record text stands: inside parentheses, quotes, a comment.
struct RecordScan {
    int depth = 0;
    bool quoted = false;
    bool comment = false;
    bool escaped = false;
    bool ended = false; // a line end outside parentheses was consumed

    void Feed(char c) {
        if (escaped) {
            escaped = false;
            return;
        }
        if (comment) {
            if (c == '\n') {
                comment = false;
                ended = depth == 0;
            }
            return;
        }
        if (c == '\\') {
            escaped = true;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            // A line end ends a quoted part, as it ends the word.
            if (c == '\n') {
                quoted = false;
                ended = depth == 0;
                return;
            }
        } else if (c == ';') {
            comment = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if (c == '\n') {
            ended = depth == 0;
        }
        if (c != '\n')
            ended = false;
    }
};

} // namespace

bool EndsInEscape(std::string_view text) {
    RecordScan scan;
    for (const char c : text)
        scan.Feed(c);
    return scan.escaped;
}

void TextReader::SkipRecord(std::size_t from) {
    RecordScan scan;
    for (std::size_t i = from; i < captured_.size(); ++i)
        scan.Feed(captured_[i]);
    if (scan.ended)
        return;
    // A NUL byte stays part of the record, so that the record is kept whole.
    for (;;) {
        const int c = Get();
        if (c == kEnd)
            return;
        scan.Feed(static_cast<char>(c));
        if (c == '\n' && scan.depth == 0) {
            PutBack(c);
            return;
        }
        if (c == '\n')
            ++lineNumber;
    }
}
