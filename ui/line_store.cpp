/*
 * Stores the lines as a vector of chunks, with starts_ holding the index of each chunk's first
 * line. Access by index searches starts_ for the chunk and subtracts its start; a change touches
 * one chunk and then renumbers from there on. Two rules hold between calls: no chunk is empty, and
 * starts_ and size_ match the chunks. The searches depend on both.
 */
#include "ui/line_store.h"

#include <algorithm>
#include <iterator>

namespace ui {

namespace {

// A chunk is split in two when it grows past this, and bulk fills make
// chunks of half of it.
constexpr std::size_t kChunkLimit = 512;

} // namespace

// Takes the last chunk that starts at or before the index. With starts 0, 256, 512, index 300
// falls in chunk 1, at offset 44. The store must not be empty, or the result is -1.
int LineStore::chunkOf(int index) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
    return static_cast<int>(after - starts_.begin()) - 1;
}

const StoredLine& LineStore::at(int index) const {
    const int chunk = chunkOf(index);
    return chunks_[chunk][index - starts_[chunk]];
}

StoredLine& LineStore::at(int index) {
    const int chunk = chunkOf(index);
    return chunks_[chunk][index - starts_[chunk]];
}

// The starts before this chunk must already be right. The chunk may equal the number of chunks,
// after the last one was dropped; then starts_ is merely shortened.
void LineStore::renumberFrom(int chunk) {
    starts_.resize(chunks_.size());
    int start = chunk == 0 ? 0 : starts_[chunk - 1] + static_cast<int>(chunks_[chunk - 1].size());
    for (std::size_t i = chunk; i < chunks_.size(); ++i) {
        starts_[i] = start;
        start += static_cast<int>(chunks_[i].size());
    }
}

// The index must lie between 0 and size_; at size_ the line is appended to the last chunk.
void LineStore::insert(int index, StoredLine line) {
    if (chunks_.empty()) {
        chunks_.emplace_back();
        starts_.push_back(0);
    }
    const int chunk = index >= size_ ? static_cast<int>(chunks_.size()) - 1 : chunkOf(index);
    Chunk& lines = chunks_[chunk];
    lines.insert(lines.begin() + (index - starts_[chunk]), std::move(line));
    ++size_;
    // The 513th line splits the chunk into 256 and 257. The reference lines must not be used after
    // the insert into chunks_, which may move the chunks.
    if (lines.size() > kChunkLimit) {
        Chunk upper(std::make_move_iterator(lines.begin() + kChunkLimit / 2),
                    std::make_move_iterator(lines.end()));
        lines.resize(kChunkLimit / 2);
        chunks_.insert(chunks_.begin() + chunk + 1, std::move(upper));
    }
    renumberFrom(chunk);
}

void LineStore::erase(int index) {
    const int chunk = chunkOf(index);
    Chunk& lines = chunks_[chunk];
    lines.erase(lines.begin() + (index - starts_[chunk]));
    --size_;
    // An empty chunk has to go, because upperBound reads the last line of the chunks it tests.
    if (lines.empty())
        chunks_.erase(chunks_.begin() + chunk);
    renumberFrom(std::min<int>(chunk, static_cast<int>(chunks_.size())));
}

void LineStore::clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    starts_.clear();
    size_ = 0;
}

std::vector<StoredLine> LineStore::takeAll() {
    std::vector<StoredLine> all;
    all.reserve(size_);
    for (Chunk& lines : chunks_)
        std::move(lines.begin(), lines.end(), std::back_inserter(all));
    clear();
    return all;
}

void LineStore::assign(std::vector<StoredLine> lines) {
    clear();
    // 600 lines become chunks of 256, 256 and 88; half-full chunks leave room for inserts before a
    // split.
    for (std::size_t first = 0; first < lines.size(); first += kChunkLimit / 2) {
        const std::size_t last = std::min(lines.size(), first + kChunkLimit / 2);
        chunks_.emplace_back(std::make_move_iterator(lines.begin() + first),
                             std::make_move_iterator(lines.begin() + last));
    }
    size_ = static_cast<int>(lines.size());
    renumberFrom(0);
}

// Lines equal to the key count as not after it, so a run of equals is passed even across a chunk
// border, and the result lies behind its last line.
int LineStore::upperBound(
    const QByteArray& key,
    const std::function<bool(const QByteArray&, const QByteArray&)>& before) const {
    // The first chunk whose last line sorts after the key holds the place.
    const auto chunk = std::partition_point(
        chunks_.begin(), chunks_.end(), [&](const Chunk& c) { return !before(key, c.back().key); });
    if (chunk == chunks_.end())
        return size_;
    const auto place = std::upper_bound(
        chunk->begin(), chunk->end(), key,
        [&](const QByteArray& k, const StoredLine& line) { return before(k, line.key); });
    return starts_[chunk - chunks_.begin()] + static_cast<int>(place - chunk->begin());
}

int LineStore::findFrom(int start, const std::function<bool(const StoredLine&)>& matches) const {
    if (start >= size_)
        return -1;
    start = std::max(start, 0);
    for (std::size_t chunk = chunkOf(start); chunk < chunks_.size(); ++chunk) {
        const Chunk& lines = chunks_[chunk];
        // The offset matters in the first chunk alone: from 300 with starts 0, 256, 512 the search
        // begins at 44 in chunk 1, then 300 - 512 is negative and chunk 2 is read from 0.
        for (std::size_t i = std::max(start - starts_[chunk], 0); i < lines.size(); ++i) {
            if (matches(lines[i]))
                return starts_[chunk] + static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace ui
