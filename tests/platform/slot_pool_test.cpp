// The pool that records and addresses take their memory from: slots that
// never overlap, freed slots given out again, one pool shared by threads.
#include "platform/slot_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false; // each object is allocated alone there
#else
constexpr bool kPooled = true;
#endif

// An odd size, rounded up by the pool, over several of its blocks.
constexpr std::size_t kSlotSize = 41;
constexpr std::size_t kRounded = 48;
constexpr int kSlots = 200000;

// Every slot is at least a rounded slot away from the next and aligned for a
// pointer, so objects written into them never overlap.
void ExpectApart(std::vector<void*> slots) {
    std::sort(slots.begin(), slots.end());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slots[i]) % alignof(void*), 0u);
        if (i == 0)
            continue;
        ASSERT_GE(static_cast<char*>(slots[i]) - static_cast<char*>(slots[i - 1]),
                  static_cast<std::ptrdiff_t>(kPooled ? kRounded : kSlotSize));
    }
}

TEST(SlotPool, SlotsNeverOverlapAcrossBlocks) {
    platform::SlotPool pool(kSlotSize);
    std::vector<void*> slots;
    for (int i = 0; i < kSlots; ++i) {
        slots.push_back(pool.Allocate());
        std::memset(slots.back(), i & 0xff, kSlotSize);
    }
    for (int i = 0; i < kSlots; ++i)
        ASSERT_EQ(static_cast<unsigned char*>(slots[i])[kSlotSize - 1], i & 0xff) << i;
    ExpectApart(slots);
    for (void* slot : slots)
        pool.Free(slot);
}

TEST(SlotPool, FreedSlotsAreGivenOutAgain) {
    if (!kPooled)
        GTEST_SKIP() << "objects are allocated alone under the address sanitizer";
    platform::SlotPool pool(kSlotSize);
    std::vector<void*> slots;
    for (int i = 0; i < 1000; ++i)
        slots.push_back(pool.Allocate());
    const std::set<void*> freed(slots.begin() + 100, slots.begin() + 200);
    for (void* slot : freed)
        pool.Free(slot);
    std::set<void*> again;
    for (int i = 0; i < 100; ++i)
        again.insert(pool.Allocate());
    EXPECT_EQ(again, freed);
}

// Threads allocating and freeing at once each keep what they wrote.
TEST(SlotPool, ThreadsShareOnePool) {
    platform::SlotPool pool(kSlotSize);
    constexpr int kThreads = 8;
    constexpr int kEach = 20000;
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &mine = kept[t], t] {
            for (int round = 0; round < 2; ++round) {
                for (int i = 0; i < kEach; ++i) {
                    mine.push_back(pool.Allocate());
                    std::memset(mine.back(), t, kSlotSize);
                }
                for (int i = 0; i < kEach / 2; ++i) {
                    pool.Free(mine.back());
                    mine.pop_back();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<void*> all;
    for (int t = 0; t < kThreads; ++t) {
        for (void* slot : kept[t]) {
            const auto* bytes = static_cast<unsigned char*>(slot);
            ASSERT_TRUE(
                std::all_of(bytes, bytes + kSlotSize, [t](unsigned char b) { return b == t; }))
                << "thread " << t;
            all.push_back(slot);
        }
    }
    ExpectApart(all);
    for (void* slot : all)
        pool.Free(slot);
}

} // namespace
