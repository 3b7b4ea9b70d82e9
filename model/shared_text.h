// A text that many records hold, such as the name of their zone: each holds a
// reference to one copy instead of a copy of its own.
#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::string_view text) { Assign(text); }
    SharedText(const SharedText& other) : block_(other.block_) { Hold(block_); }
    SharedText(SharedText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    ~SharedText() { Release(block_); }
    SharedText& operator=(const SharedText& other) {
        Hold(other.block_);
        Release(std::exchange(block_, other.block_));
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    SharedText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    SharedText& operator=(const std::string& text) { return *this = std::string_view(text); }
    SharedText& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const { return block_ ? block_->text : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }

private:
    // One pointer per holder (a record holds one): the count lives with the
    // text.
    struct Block {
        explicit Block(std::string_view value) : text(value) {}
        std::atomic<long> holders{1};
        const std::string text;
    };
    // The text last assigned on this thread, held for the next record.
    struct Last {
        ~Last() { Release(block); }
        Block* block = nullptr;
    };

    static void Hold(Block* block) {
        if (block != nullptr)
            block->holders.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(Block* block) {
        if (block != nullptr && block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete block;
    }
    // Records are made one after another for the same zone: a text equal to
    // the last one assigned takes its copy.
    void Assign(std::string_view text) {
        if (text.empty()) {
            Release(std::exchange(block_, nullptr));
            return;
        }
        thread_local Last last;
        if (last.block == nullptr || last.block->text != text) {
            Release(last.block);
            last.block = new Block(text);
        }
        Hold(last.block);
        Release(std::exchange(block_, last.block));
    }
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    Block* block_ = nullptr;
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
