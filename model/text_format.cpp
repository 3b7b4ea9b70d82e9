/*
 * Converts time words to seconds and writes names and texts with the escapes a zone file needs.
 * Both TTL functions use ScanUnits: TtlFromWord takes whatever was read and caps it, while
 * StrictTtl insists that the whole word was consumed. The functions returning a string only
 * reserve space and call their appending forms, where the escaping is done.
 */
#include "model/text_format.h"

#include "platform/ascii.h"

// Zero doubles as the answer "not a unit", which callers use to tell where a count ends.
std::uint32_t TimeUnitSeconds(int c) {
    switch (c) {
    case 's':
    case 'S':
        return 1;
    case 'm':
    case 'M':
        return 60;
    case 'h':
    case 'H':
        return 3600;
    case 'd':
    case 'D':
        return 86400;
    case 'w':
    case 'W':
        return 604800;
    default:
        return 0;
    }
}

namespace {

// The blank is excluded too, so callers that allow or escape it test for it separately. Bytes from
// 0x7F up count as not printable.
bool IsPrintable(unsigned char c) {
    return c > 0x20 && c < 0x7F;
}

bool IsWordBreaking(char c) {
    return c == ';' || c == '"' || c == '(' || c == ')' || c == '\\';
}

// Always three digits, so a digit that follows is not taken into the escape: byte 7 becomes \007.
void AppendDecimalEscape(std::string& out, unsigned char c) {
    out += '\\';
    out += static_cast<char>('0' + c / 100);
    out += static_cast<char>('0' + c / 10 % 10);
    out += static_cast<char>('0' + c % 10);
}

// A count, or counts each with a unit ("1h30m"), from the start of a word:
// the seconds (held above 32 bits) and where the reading stopped. A count
// without unit after a unit is ignored.
struct UnitScan {
    std::uint64_t seconds = 0;
    std::size_t end = 0;
};

UnitScan ScanUnits(std::string_view word) {
    // One more than 32 bits can hold, so an overflow stays visible to StrictTtl. Capping at each
    // step also keeps count * 10 and count * unit well inside 64 bits.
    constexpr std::uint64_t kHeld = 0x100000000ull;
    UnitScan scan;
    std::size_t position = 0;
    bool first = true;
    while (position < word.size() && platform::IsAsciiDigit(word[position])) {
        std::uint64_t count = 0;
        while (position < word.size() && platform::IsAsciiDigit(word[position])) {
            count = count * 10 + static_cast<unsigned>(word[position] - '0');
            count = count > kHeld ? kHeld : count;
            ++position;
        }
        const std::uint32_t unit = position < word.size() ? TimeUnitSeconds(word[position]) : 0;
        if (unit == 0) {
            // "90" is taken as 90 seconds. In "1h30" the 30 is dropped and the end stays at 2, so
            // TtlFromWord gives 3600 and StrictTtl refuses the word.
            if (first) {
                scan.seconds = count;
                scan.end = position;
            }
            return scan;
        }
        scan.seconds += count * unit;
        scan.seconds = scan.seconds > kHeld ? kHeld : scan.seconds;
        scan.end = ++position;
        first = false;
    }
    return scan;
}

} // namespace

std::uint32_t TtlFromWord(std::string_view word) {
    const UnitScan scan = ScanUnits(word);
    return scan.seconds > kTtlLimit ? kTtlLimit : static_cast<std::uint32_t>(scan.seconds);
}

std::optional<std::uint32_t> StrictTtl(std::string_view word) {
    if (word.empty() || !platform::IsAsciiDigit(word[0]))
        return std::nullopt;
    const UnitScan scan = ScanUnits(word);
    // 4294967295 passes, although it is above kTtlLimit; anything larger was held at 4294967296
    // and fails.
    if (scan.end != word.size() || scan.seconds > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(scan.seconds);
}

std::string EscapeName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    AppendEscapedName(out, name);
    return out;
}

void AppendEscapedName(std::string& out, std::string_view name) {
    // Most names need no escape: their bytes go over at once.
    std::size_t plain = 0;
    while (plain < name.size() && IsPrintable(static_cast<unsigned char>(name[plain])) &&
           !IsWordBreaking(name[plain]))
        ++plain;
    out.append(name.data(), plain);
    for (char c : name.substr(plain)) {
        const auto byte = static_cast<unsigned char>(c);
        // A blank becomes a backslash and a blank, whereas a tab falls to the next branch and
        // becomes \009.
        if (byte == ' ' || IsWordBreaking(c)) {
            out += '\\';
            out += c;
        } else if (!IsPrintable(byte)) {
            AppendDecimalEscape(out, byte);
        } else {
            out += c;
        }
    }
}

std::string EscapeOwnerName(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 1);
    AppendEscapedOwnerName(out, name);
    return out;
}

void AppendEscapedOwnerName(std::string& out, std::string_view name) {
    // Only the first character matters: "@a" becomes "\@a", but "a@" stays as it is.
    if (!name.empty() && (name.front() == '$' || name.front() == '@'))
        out += '\\';
    AppendEscapedName(out, name);
}

std::string QuoteText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    AppendQuotedText(out, text);
    return out;
}

void AppendQuotedText(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Inside quotes, blanks, semicolons and parentheses do not end a word, so they go out
        // unescaped.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (!IsPrintable(byte) && byte != ' ') {
            AppendDecimalEscape(out, byte);
        } else {
            out += c;
        }
    }
    out += '"';
}

// An empty text must be refused, since written bare it would leave no word at all. Blanks fail
// through IsPrintable.
bool IsBareWord(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (!IsPrintable(static_cast<unsigned char>(c)) || IsWordBreaking(c))
            return false;
    }
    return true;
}
