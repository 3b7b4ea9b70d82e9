/*
 * Turns REGEDIT4 text into classified lines, answers lookups over them and edits them in place.
 * Parse runs each line after the header through ParseLine, carrying the current section and any
 * open binary value from line to line in one ParseState. Lookups scan the resulting vector,
 * ignoring ASCII case in paths and names. SetValue builds the new line as text and sends it
 * through ParseLine too, so its fields match what a later Parse would find. Text joins the kept
 * lines again for saving.
 */
#include "platform/settings_file.h"

#include "platform/ascii.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kBlanks = " \t";

std::string_view TrimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view Trim(std::string_view text) {
    text = TrimLeft(text);
    // For text without a non-blank character, find_last_not_of answers npos, and npos + 1 wraps to
    // 0, giving an empty view.
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

// Reads the quoted text that `text` begins with, undoing the \\ and \"
// escapes; `length` gets the characters used, closing quote included.
std::optional<std::string> ReadQuoted(std::string_view text, std::size_t& length) {
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            length = i + 1;
            return result;
        }
        // A backslash before any other character stands for itself, so "a\b" keeps its backslash
        // while "a\\b" yields one. An escaped quote is skipped here and so cannot end the text.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
            ++i;
        }
        result += text[i];
    }
    return std::nullopt;
}

std::optional<std::uint32_t> ReadDwordDigits(std::string_view digits) {
    // One to eight hex digits always fit 32 bits, which is why the result of from_chars needs no
    // check: "1f" gives 31, and nine digits are refused.
    if (digits.empty() || digits.size() > 8 ||
        !std::all_of(digits.begin(), digits.end(), IsAsciiHexDigit)) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return value;
}

// "hex:" or "hex(N):", the binary kinds of an export, kept as written.
bool IsHexKind(std::string_view value) {
    if (!StartsWithAsciiNoCase(value, "hex")) {
        return false;
    }
    value.remove_prefix(3);
    if (!value.empty() && value.front() == '(') {
        const std::size_t close = value.find(')');
        // close == 1 is the empty "()". For "hex(2):" the parentheses are removed and the ":" left
        // over decides.
        if (close == std::string_view::npos || close == 1 ||
            !std::all_of(value.begin() + 1, value.begin() + close, IsAsciiHexDigit)) {
            return false;
        }
        value.remove_prefix(close + 1);
    }
    return !value.empty() && value.front() == ':';
}

// Carried from line to line; section stays unset until the first section line, which is how a
// value before it is recognised.
struct ParseState {
    std::optional<std::string> section;
    bool continues = false; // the previous line ended a binary value with '\'
};

// Classifies one line after the header; answers false for a line of no known
// form, for a value outside any section, and for deletions of keys or values.
bool ParseLine(SettingsLine& line, ParseState& state) {
    const std::string_view text = Trim(line.text);
    // This test must come first: a continuation is taken whatever it holds, even if it looks like
    // a comment or a section. It goes on only while lines end in a backslash, so a blank line ends
    // it.
    if (state.continues) {
        line.kind = SettingsLine::Kind::Continuation;
        state.continues = !text.empty() && text.back() == '\\';
        return true;
    }
    if (text.empty() || text.front() == ';') {
        return true;
    }
    if (text.front() == '[') {
        // The shortest section is "[A]", three characters; "[]" is refused, and "[-" begins the
        // deletion of a key.
        if (text.size() < 3 || text.back() != ']' || text[1] == '-') {
            return false;
        }
        line.kind = SettingsLine::Kind::Section;
        line.key = std::string(text.substr(1, text.size() - 2));
        state.section = line.key;
        return true;
    }
    if (!state.section || (text.front() != '"' && text.front() != '@')) {
        return false;
    }
    // Length 1 covers the "@" of a default value; for a quoted name ReadQuoted replaces it.
    std::size_t nameLength = 1;
    std::optional<std::string> name;
    if (text.front() == '"') {
        name = ReadQuoted(text, nameLength);
        if (!name) {
            return false;
        }
    }
    const std::string_view rest = TrimLeft(text.substr(nameLength));
    if (rest.empty() || rest.front() != '=') {
        return false;
    }
    const std::string_view value = Trim(rest.substr(1));
    if (!value.empty() && value.front() == '"') {
        std::size_t length = 0;
        line.string = ReadQuoted(value, length);
        // The closing quote must be the last character, so anything after the string, even a
        // comment, makes the line unknown.
        if (!line.string || length != value.size()) {
            return false;
        }
    } else if (StartsWithAsciiNoCase(value, "dword:")) {
        line.dword = ReadDwordDigits(value.substr(6));
        if (!line.dword) {
            return false;
        }
    } else if (IsHexKind(value)) {
        state.continues = value.back() == '\\';
    } else {
        // A deletion such as "Name"=- ends up here, as does any other kind of value.
        return false;
    }
    // The unnamed default value ("@=") is kept but never read.
    if (name) {
        line.kind = SettingsLine::Kind::Value;
        line.key = *state.section;
        line.name = *name;
        // Leading blanks count as well, because nameEnd indexes the untrimmed text: two blanks
        // before "Port" give 2 + 6 = 8.
        line.nameEnd = line.text.size() - TrimLeft(line.text).size() + nameLength;
    }
    return true;
}

// Kind::Other alone does not tell, since "@=" lines have that kind too.
bool IsBlankOrComment(const SettingsLine& line) {
    const std::string_view text = Trim(line.text);
    return text.empty() || text.front() == ';';
}

} // namespace

std::string DwordValueText(std::uint32_t value) {
    char text[16];
    // Eight digits with leading zeros, so 10 becomes dword:0000000a; with the NUL that is 15 of
    // the 16 bytes.
    std::snprintf(text, sizeof text, "dword:%08x", value);
    return text;
}

std::optional<std::string> StringValueText(std::string_view value) {
    // The explicit length 3 keeps the NUL in the set; without it the literal would end there.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return std::nullopt;
    }
    std::string text = "\"";
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            text += '\\';
        }
        text += c;
    }
    return text + '"';
}

std::optional<SettingsFile> SettingsFile::Parse(std::string_view content) {
    SettingsFile file;
    ParseState state;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view text = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        SettingsLine line;
        line.text = std::string(text);
        // Only the very first line is compared with the header, so a blank line or comment above
        // it makes the whole text unreadable.
        const bool known = file.lines_.empty() ? Trim(text) == kHeader : ParseLine(line, state);
        if (!known) {
            return std::nullopt;
        }
        file.lines_.push_back(std::move(line));
    }
    return file;
}

bool SettingsFile::HasKey(std::string_view keyPath) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const SettingsLine& line) {
        return line.kind == SettingsLine::Kind::Section && EqualAsciiNoCase(line.key, keyPath);
    });
}

const SettingsLine* SettingsFile::FindValue(std::string_view keyPath, std::string_view name) const {
    // Searching backwards lets the last duplicate win, also when the key's section occurs more
    // than once.
    const auto found = std::find_if(lines_.rbegin(), lines_.rend(), [&](const SettingsLine& line) {
        return line.kind == SettingsLine::Kind::Value && EqualAsciiNoCase(line.key, keyPath) &&
               EqualAsciiNoCase(line.name, name);
    });
    return found == lines_.rend() ? nullptr : &*found;
}

void SettingsFile::AddKey(const std::string& keyPath) {
    if (HasKey(keyPath)) {
        return;
    }
    if (lines_.empty()) {
        // Without the header, Parse would refuse the saved text.
        lines_.emplace_back().text = kHeader;
    }
    if (!Trim(lines_.back().text).empty()) {
        lines_.emplace_back();
    }
    SettingsLine& section = lines_.emplace_back();
    section.kind = SettingsLine::Kind::Section;
    section.text = "[" + keyPath + "]";
    section.key = keyPath;
}

// Just after the last line of the key's last section that is neither blank nor
// a comment, so that a comment heading the next section stays with it.
std::size_t SettingsFile::InsertionPoint(std::string_view keyPath) const {
    // Relies on the key's section being present; SetValue calls AddKey first.
    std::size_t header = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == SettingsLine::Kind::Section &&
            EqualAsciiNoCase(lines_[i].key, keyPath)) {
            header = i;
        }
    }
    std::size_t at = header + 1;
    for (std::size_t i = at; i < lines_.size() && lines_[i].kind != SettingsLine::Kind::Section;
         ++i) {
        // Continuations count as content, so a new value never splits a binary one. With [A] at
        // index 2, a value at 3, a blank at 4, a comment at 5 and [B] at 6, the answer is 4.
        if (lines_[i].kind != SettingsLine::Kind::Other || !IsBlankOrComment(lines_[i])) {
            at = i + 1;
        }
    }
    return at;
}

bool SettingsFile::SetValue(const std::string& keyPath, const std::string& name,
                            const std::string& valueText) {
    SettingsLine line;
    std::size_t at = 0;
    if (const SettingsLine* found = FindValue(keyPath, name)) {
        at = static_cast<std::size_t>(found - lines_.data());
        // Keeps the indentation and the name as the file spells them; blanks around "=" are
        // dropped.
        line.text = found->text.substr(0, found->nameEnd) + "=" + valueText;
        // A binary value's continuation lines go with the line they continue.
        std::size_t next = at + 1;
        while (next < lines_.size() && lines_[next].kind == SettingsLine::Kind::Continuation) {
            ++next;
        }
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at + 1),
                     lines_.begin() + static_cast<std::ptrdiff_t>(next));
    } else {
        const std::optional<std::string> quotedName = StringValueText(name);
        // Checked before AddKey, so that a refused name leaves no new section behind.
        if (!quotedName) {
            return false;
        }
        AddKey(keyPath);
        at = InsertionPoint(keyPath);
        line.text = *quotedName + "=" + valueText;
        // An empty placeholder, so that both branches end with the same assignment to lines_[at].
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), SettingsLine{});
    }
    // ParseLine refuses a value without a section, so the state starts inside this key.
    ParseState state{.section = keyPath};
    ParseLine(line, state);
    lines_[at] = std::move(line);
    return true;
}

std::string SettingsFile::Text() const {
    std::string text;
    for (const SettingsLine& line : lines_) {
        text += line.text;
        text += '\n';
    }
    return text;
}

} // namespace platform
