// A text that many records hold, such as the name of their zone: each holds a
// reference to one copy instead of a copy of its own.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::string_view text) { Assign(text); }
    SharedText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    SharedText& operator=(const std::string& text) { return *this = std::string_view(text); }
    SharedText& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const { return text_ ? *text_ : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }

private:
    // Records are made one after another for the same zone: a text equal to
    // the last one assigned takes its copy.
    void Assign(std::string_view text) {
        if (text.empty()) {
            text_.reset();
            return;
        }
        thread_local std::shared_ptr<const std::string> last;
        if (!last || *last != text)
            last = std::make_shared<const std::string>(text);
        text_ = last;
    }
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> text_;
};

// Compared as views: clang would take a.str() == b for this very operator.
inline bool operator==(const SharedText& a, std::string_view b) {
    return std::string_view(a.str()) == b;
}
inline bool operator==(const SharedText& a, const std::string& b) {
    return a.str() == b;
}
inline bool operator==(const std::string& a, const SharedText& b) {
    return a == b.str();
}
inline bool operator==(const SharedText& a, const char* b) {
    return a.str() == b;
}
inline bool operator!=(const SharedText& a, const std::string& b) {
    return !(a == b);
}
inline std::ostream& operator<<(std::ostream& out, const SharedText& text) {
    return out << text.str();
}
