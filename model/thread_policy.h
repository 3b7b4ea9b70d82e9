// How work on a large zone is shared out to helper threads, alike for the
// record sort and the zone writer. Every helper thread is joined before the
// call that started it returns.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

namespace thread_policy {

// Less work than this many records stays on the calling thread, and work is
// handed out in pieces of this size: starting a thread for less would cost
// more than it saves.
constexpr int kPieceRecords = 16384;
constexpr unsigned kMostThreads = 8;

// How many threads share work of `pieces` pieces: 1 means the calling thread
// alone. Asking for the processor count reads a file: not for small work.
inline unsigned ThreadsFor(std::size_t pieces) {
    if (pieces < 2)
        return 1;
    return static_cast<unsigned>(std::min<std::size_t>(
        {pieces, std::max(1u, std::thread::hardware_concurrency()), kMostThreads}));
}

} // namespace thread_policy
