// A large zone's record lines, formatted in pieces on a few helper threads
// while the pieces before are written, and handed on in order. A record's
// line depends on nothing but the record and the owner of the line before
// it, so each piece starts from that owner and the pieces joined in order are
// the lines written one after another.
#pragma once

#include "model/record.h"
#include "model/tlist.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ZonePieces {
public:
    // Appends the line of `record` to `text` after a line of `previousOwner`,
    // which it updates. Helper threads call it at once: it may only read what
    // they share.
    using WriteLine =
        std::function<void(std::string& text, std::string& previousOwner, CRR& record)>;

    // The records from `begin` on, the first after a line of `previousOwner`;
    // `head` opens the first piece, which there always is, even of no records.
    ZonePieces(const TList& records, int begin, const std::string& previousOwner, std::string head,
               WriteLine writeLine);
    // Stops the helper threads and joins them.
    ~ZonePieces();
    ZonePieces(const ZonePieces&) = delete;
    ZonePieces& operator=(const ZonePieces&) = delete;

    // The next piece in order, or nothing after the last.
    std::optional<std::string> Next();
    bool Done() const { return next_ == pieces_.size(); }

private:
    struct Piece {
        int begin = 0;
        int end = 0;
        std::string previousOwner; // of the record before begin
        std::promise<std::string> text;
        std::future<std::string> future = text.get_future();
    };

    void Plan(int position, const std::string& previousOwner);
    const std::string& OwnerBefore(int from, int begin, const std::string& before) const;
    void StartThreads();
    void FormatPieces();
    std::string Format(std::size_t index);

    const TList& records_;
    WriteLine writeLine_;
    std::string head_;
    std::vector<Piece> pieces_;
    std::size_t next_ = 0;
    std::atomic<std::size_t> taken_ = 0;
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};
