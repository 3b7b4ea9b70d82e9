#include "platform/slot_pool.h"

#include <new>
#include <sys/mman.h>

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_ADDRESS_SANITIZER 1
#endif
#endif

// Under the address sanitizer every object is allocated alone, so that a use
// after free or a leak of one is still found.
#ifdef CORVANE_ADDRESS_SANITIZER
constexpr bool kAllocateAlone = true;
#else
constexpr bool kAllocateAlone = false;
#endif

// One huge page: a block costs one page fault instead of five hundred.
constexpr std::size_t kBlockSize = 2 * 1024 * 1024;

char* NewBlock() {
    void* block =
        mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    madvise(block, kBlockSize, MADV_HUGEPAGE);
    return static_cast<char*>(block);
}

} // namespace

SlotPool::SlotPool(std::size_t slotSize)
    : slotSize_((slotSize + alignof(FreeSlot) - 1) / alignof(FreeSlot) * alignof(FreeSlot)) {}

void* SlotPool::Allocate() {
    if (kAllocateAlone)
        return ::operator new(slotSize_);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (free_ != nullptr) {
        FreeSlot* slot = free_;
        free_ = slot->next;
        return slot;
    }
    if (static_cast<std::size_t>(end_ - next_) < slotSize_) {
        next_ = NewBlock();
        end_ = next_ + kBlockSize;
    }
    void* slot = next_;
    next_ += slotSize_;
    return slot;
}

void SlotPool::Free(void* slot) {
    if (kAllocateAlone) {
        ::operator delete(slot);
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    auto* freed = static_cast<FreeSlot*>(slot);
    freed->next = free_;
    free_ = freed;
}

} // namespace platform
