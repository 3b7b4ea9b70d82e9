// The spelling of words in zone files: time values with units, and the escapes
// that let a name or a text read back as itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::uint32_t kTtlLimit = 2147483647;

// The seconds of a time unit letter (s, m, h, d, w, either case), or 0.
std::uint32_t TimeUnitSeconds(int c);

// A TTL word: its leading digits, with the time units s, m, h, d, w (either
// case, combinable as in 1h30m) taken as a server takes them; other characters
// after the digits are ignored. Held at kTtlLimit.
std::uint32_t TtlFromWord(std::string_view word);

// A TTL as a server accepts it (digits, or counts each with a unit), or nothing.
std::optional<std::uint32_t> StrictTtl(std::string_view word);

// A name as written: blanks, ";", quotes, parentheses and backslashes escaped by
// a backslash, bytes that are not printable as \DDD.
std::string EscapeName(std::string_view name);
// The same, appended to `out`.
void AppendEscapedName(std::string& out, std::string_view name);

// A name at the start of a line: as EscapeName, and a first "$" (a directive)
// or "@" (the origin) escaped as well.
std::string EscapeOwnerName(std::string_view name);
// The same, appended to `out`.
void AppendEscapedOwnerName(std::string& out, std::string_view name);

// A text in double quotes, with quotes and backslashes escaped and bytes that
// are not printable as \DDD.
std::string QuoteText(std::string_view text);
// The same, appended to `out`.
void AppendQuotedText(std::string& out, std::string_view text);

// A text that can be written bare: it is not empty and holds nothing that ends
// or changes a word.
bool IsBareWord(std::string_view text);
