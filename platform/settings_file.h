// The text of a REGEDIT4 settings file, parsed line by line. Every line keeps
// its exact text so that a change to one value rewrites only that line; lines
// this system does not read (hex values, defaults, comments, continuations)
// are kept and ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SettingsLine {
    enum class Kind { Other, Section, Value, Continuation };
    Kind kind = Kind::Other;
    std::string text;        // as read, without its line end
    std::string key;         // Section: its path; Value: the path of its section
    std::string name;        // Value: its name, escapes undone
    std::size_t nameEnd = 0; // Value: length of the name as written, quotes included
    std::optional<std::uint32_t> dword;
    std::optional<std::string> string;
};

class SettingsFile {
public:
    // Answers nothing for a file this system must not touch: one that deletes
    // keys or values, or one with a line of no known form. Empty text is a
    // file without keys.
    static std::optional<SettingsFile> Parse(std::string_view content);

    bool HasKey(std::string_view keyPath) const;
    // The line of the value that counts (the last one given), or null.
    const SettingsLine* FindValue(std::string_view keyPath, std::string_view name) const;

    // Adds the key's section at the end unless it exists.
    void AddKey(const std::string& keyPath);
    // Replaces the value's last line, or adds the value to the key's last
    // section, adding the key when it is missing. Answers false, changing
    // nothing, for a name that cannot be written.
    bool SetValue(const std::string& keyPath, const std::string& name,
                  const std::string& valueText);

    // The whole file, each line ended by a line feed.
    std::string Text() const;

private:
    std::size_t InsertionPoint(std::string_view keyPath) const;

    std::vector<SettingsLine> lines_;
};

// The value texts as written after '='; a string holding a line end or a NUL
// cannot be written and answers nothing.
std::string DwordValueText(std::uint32_t value);
std::optional<std::string> StringValueText(std::string_view value);

} // namespace platform
