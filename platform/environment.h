// Environment-variable expansion with the Windows rule: %NAME% is replaced by
// the variable's value, an unknown %NAME% (or a lone %) stays as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Expands the variables of `text`. Answers nothing when the result would be
// longer than `limit` characters (the system's fixed path buffers).
std::optional<std::string> ExpandEnvironment(std::string_view text,
                                             std::size_t limit = std::string::npos);

// The value of a variable, or nothing when it is unset.
std::optional<std::string> GetEnvironment(const std::string& name);

// The user name written into file headers: USERNAME, else USER, cut to nothing
// when longer than 79 characters (the system's buffer).
std::string UserNameForHeaders();

} // namespace platform
