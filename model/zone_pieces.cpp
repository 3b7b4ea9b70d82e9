#include "model/zone_pieces.h"

#include "model/thread_policy.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

namespace {

using thread_policy::kPieceRecords;

// The records and their names lie anywhere in memory: asking for those a few
// records ahead hides most of the wait for each.
constexpr int kAheadRecord = 16;
constexpr int kAheadOwner = 8;

void PrefetchOwner(const CRR& record) {
    __builtin_prefetch(record.ownerName.data());
    __builtin_prefetch(record.address.get());
}

} // namespace

ZonePieces::ZonePieces(const TList& records, int begin, const std::string& previousOwner,
                       std::string head, WriteLine writeLine)
    : records_(records), writeLine_(std::move(writeLine)), head_(std::move(head)) {
    Plan(begin, previousOwner);
    StartThreads();
}

ZonePieces::~ZonePieces() {
    stop_ = true;
    for (std::thread& thread : threads_)
        thread.join();
}

std::optional<std::string> ZonePieces::Next() {
    if (Done())
        return std::nullopt;
    const std::size_t index = next_++;
    return threads_.empty() ? Format(index) : pieces_[index].future.get();
}

// At least one piece, the first holding the head.
void ZonePieces::Plan(int position, const std::string& previousOwner) {
    const int count = records_.GetCount();
    pieces_ = std::vector<Piece>(static_cast<std::size_t>(
        std::max(1, (count - position + kPieceRecords - 1) / kPieceRecords)));
    const std::string* owner = &previousOwner;
    int from = position;
    for (Piece& piece : pieces_) {
        piece.begin = position;
        piece.end = std::min(count, position + kPieceRecords);
        owner = &OwnerBefore(from, position, *owner);
        piece.previousOwner = *owner;
        from = position;
        position = piece.end;
    }
}

// The owner that the records from `from` up to `begin` leave for the next
// record, given the one left before `from`: a record without text form
// leaves none.
const std::string& ZonePieces::OwnerBefore(int from, int begin, const std::string& before) const {
    for (int i = begin - 1; i >= from; --i) {
        const CRR& record = *ElementAt<CRR>(records_, i);
        if (record.recordType != kTypeSa)
            return record.ownerName;
    }
    return before;
}

// Fewer threads, or none, do the same work: a failure to start one is no
// failure of the save.
void ZonePieces::StartThreads() {
    const unsigned wanted = thread_policy::ThreadsFor(pieces_.size());
    if (wanted < 2)
        return;
    threads_.reserve(wanted);
    for (unsigned i = 0; i < wanted; ++i) {
        try {
            threads_.emplace_back([this] { FormatPieces(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

void ZonePieces::FormatPieces() {
    for (std::size_t index; !stop_ && (index = taken_++) < pieces_.size();) {
        try {
            pieces_[index].text.set_value(Format(index));
        } catch (...) {
            pieces_[index].text.set_exception(std::current_exception());
        }
    }
}

std::string ZonePieces::Format(std::size_t index) {
    Piece& piece = pieces_[index];
    std::string text = index == 0 ? std::move(head_) : std::string();
    // Most lines are shorter: the text seldom grows, which means copying it.
    text.reserve(text.size() + static_cast<std::size_t>(piece.end - piece.begin) * 64);
    std::string previousOwner = piece.previousOwner;
    for (int i = piece.begin; i < piece.end; ++i) {
        if (i + kAheadOwner < piece.end)
            PrefetchOwner(*ElementAt<CRR>(records_, i + kAheadOwner));
        if (i + kAheadRecord < piece.end)
            __builtin_prefetch(ElementAt<CRR>(records_, i + kAheadRecord));
        writeLine_(text, previousOwner, *ElementAt<CRR>(records_, i));
    }
    return text;
}
