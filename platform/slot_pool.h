// Memory for objects made by the million, all of one size (the records of a
// zone): slots carved from large blocks that the kernel may back with huge
// pages, without an allocation or its bookkeeping for each object.
#pragma once

#include <cstddef>
#include <mutex>

namespace platform {

class SlotPool {
public:
    explicit SlotPool(std::size_t slotSize);
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    void* Allocate();
    void Free(void* slot);

private:
    struct FreeSlot {
        FreeSlot* next;
    };

    std::mutex mutex_;
    std::size_t slotSize_;
    FreeSlot* free_ = nullptr;
    char* next_ = nullptr; // the unused rest of the newest block
    char* end_ = nullptr;
};

} // namespace platform
