/*
 * Looks up environment variables and replaces %NAME% references in a text by their values.
 * Expansion is a single pass from left to right, so a % inside a value is not expanded again.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> GetEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> ExpandEnvironment(std::string_view text, std::size_t limit) {
    std::string result;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t open = text.find('%', position);
        if (open == std::string_view::npos) {
            result.append(text.substr(position));
            break;
        }
        result.append(text.substr(position, open - position));
        const std::size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            result.append(text.substr(open));
            break;
        }
        const std::string name(text.substr(open + 1, close - open - 1));
        // An empty name counts as unknown, so "100%%" comes out unchanged. In "%A%HOME%" with A
        // unset, "%A" is copied and its closing % then opens %HOME%, which is expanded.
        const std::optional<std::string> value = name.empty() ? std::nullopt : GetEnvironment(name);
        if (value) {
            result.append(*value);
            position = close + 1;
        } else {
            // The closing % of an unknown name may open the next one.
            result.append(text.substr(open, close - open));
            position = close;
        }
    }
    if (result.size() > limit) {
        return std::nullopt;
    }
    return result;
}

std::string UserNameForHeaders() {
    constexpr std::size_t kLongestName = 79;
    std::optional<std::string> name = GetEnvironment("USERNAME");
    if (!name) {
        name = GetEnvironment("USER");
    }
    // USER is consulted only when USERNAME is unset; an empty or overlong USERNAME does not fall
    // back to it.
    if (!name || name->size() > kLongestName) {
        return {};
    }
    return *name;
}

} // namespace platform
