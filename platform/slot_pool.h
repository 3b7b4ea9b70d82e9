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

// The bodies of a class's operator new and delete: objects of exactly `Size`
// bytes come from the one pool of that size, never destroyed (its objects may
// outlive every static object); a larger derived object from the heap.
template <std::size_t Size> SlotPool& PoolOfSize() {
    static SlotPool* const pool = new SlotPool(Size);
    return *pool;
}

template <std::size_t Size> void* AllocateFromPool(std::size_t size) {
    return size == Size ? PoolOfSize<Size>().Allocate() : ::operator new(size);
}

template <std::size_t Size> void FreeToPool(void* object, std::size_t size) {
    if (size == Size)
        PoolOfSize<Size>().Free(object);
    else
        ::operator delete(object);
}

} // namespace platform
