// ASCII character classes and letter case, the same whatever the process
// locale: DNS names, keywords of the files and settings names compare in
// ASCII case only, and a byte of 0x80 or above is never a letter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The classes take an int so that a reader's end-of-input value is simply
// none of them.
constexpr bool IsAsciiDigit(int c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiHexDigit(int c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsAsciiSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A printable character that is neither a letter, a digit nor a space.
constexpr bool IsAsciiPunct(int c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

inline std::string LowerAsciiText(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = LowerAscii(c);
    return lowered;
}

inline std::string UpperAsciiText(std::string_view text) {
    std::string raised(text);
    for (char& c : raised)
        c = UpperAscii(c);
    return raised;
}

inline bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

inline bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

inline bool EndsWithAsciiNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualAsciiNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Byte order (bytes unsigned) with ASCII letters taken as lower case; a
// prefix orders first. Answers -1, 0 or 1.
inline int CompareAsciiNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace platform
