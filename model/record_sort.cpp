// The sort of a zone's records: QuickSort's steps on small keys made once per
// record, with the work of a large zone shared among a few threads.
#include "model/record.h"
#include "model/record_order.h"
#include "model/thread_policy.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using thread_policy::kPieceRecords;

// What the record order looks at, taken once per record for a sort: the
// pointer key or the type, whether the owner is the apex, and 16 bytes of the
// lower-case reversed owner from the first byte in which the owners of the
// list can differ (zero bytes past its end), marked whole when they are all
// of it. Records that these do not tell apart are compared in full. 24 bytes:
// the keys of a large zone live beside all its records.
struct SortKey {
    // A list holds fewer elements than the index bits can count.
    static constexpr std::uint32_t kIndexMask = (1u << 28) - 1;
    static constexpr std::uint32_t kPointer = 1u << 28;
    static constexpr std::uint32_t kApex = 1u << 29;
    static constexpr std::uint32_t kWhole = 1u << 30;

    int Index() const { return static_cast<int>(indexAndFlags & kIndexMask); }
    bool Has(std::uint32_t flag) const { return (indexAndFlags & flag) != 0; }
    std::int32_t Type() const { return Has(kPointer) ? kTypePtr : typeOrPointer; }

    union {
        std::uint64_t name[2];
        TLnk* record; // once sorted, for putting the records in order
    };
    std::int32_t typeOrPointer;  // the pointer key of a PTR record, else its type
    std::uint32_t indexAndFlags; // the position before the sort, and the flags
};

static_assert(sizeof(SortKey) == 24);
static_assert(TList::kMaxCapacity <= SortKey::kIndexMask);

int Order(std::int32_t a, std::int32_t b) {
    return a == b ? 0 : (a < b ? -1 : 1);
}

int CompareKeys(const SortKey& a, const SortKey& b, TLnk* const* items) {
    if (a.Has(SortKey::kPointer) && b.Has(SortKey::kPointer))
        return Order(a.typeOrPointer, b.typeOrPointer);
    if (a.name[0] != b.name[0])
        return a.name[0] < b.name[0] ? -1 : 1;
    if (a.name[1] != b.name[1])
        return a.name[1] < b.name[1] ? -1 : 1;
    if (!a.Has(SortKey::kWhole) || !b.Has(SortKey::kWhole)) {
        const auto* first = static_cast<const CRR*>(items[a.Index()]);
        return first->CRR::Compare(first, items[b.Index()]);
    }
    // The same owner.
    if (a.Has(SortKey::kApex))
        return ApexKey(a.Type()) < ApexKey(b.Type()) ? -1 : 1;
    return Order(a.Type(), b.Type());
}

// The lower-case form of ReverseLabels(name), written into `out`.
void ReversedLowerCase(std::string_view name, std::string& out) {
    out.resize(name.size());
    char* next = out.data();
    std::size_t end = name.size();
    for (;;) {
        std::size_t start = end;
        while (start > 0 && name[start - 1] != '.')
            --start;
        for (std::size_t i = start; i < end; ++i)
            *next++ = platform::LowerAscii(name[i]);
        if (start == 0)
            return;
        *next++ = '.';
        end = start - 1;
    }
}

// How many leading bytes the lower-case reversed owners of all records share.
std::size_t SharedOwnerBytes(TLnk* const* items, int count) {
    std::string first;
    std::string other;
    ReversedLowerCase(static_cast<const CRR*>(items[0])->ownerName, first);
    std::size_t shared = first.size();
    for (int i = 1; i < count && shared > 0; ++i) {
        ReversedLowerCase(static_cast<const CRR*>(items[i])->ownerName, other);
        std::size_t same = 0;
        while (same < shared && same < other.size() && other[same] == first[same])
            ++same;
        shared = same;
    }
    return shared;
}

// Bytes [skip, skip + 16) of ReversedLowerCase(name), zero past its end,
// taken label by label from the end of the name.
void ReversedWindow(std::string_view name, std::size_t skip, unsigned char (&window)[16]) {
    const std::size_t stop = skip + sizeof window;
    std::size_t at = 0; // the position in the reversed name
    std::size_t end = name.size();
    const auto put = [&](char c) {
        if (at >= skip)
            window[at - skip] = static_cast<unsigned char>(c);
        ++at;
    };
    for (;;) {
        std::size_t start = end;
        while (start > 0 && name[start - 1] != '.')
            --start;
        if (at + (end - start) <= skip) {
            at += end - start;
        } else {
            for (std::size_t i = start; i < end && at < stop; ++i)
                put(platform::LowerAscii(name[i]));
        }
        if (start == 0 || at >= stop)
            return;
        put('.');
        end = start - 1;
    }
}

// Eight bytes as a number that orders as they do.
std::uint64_t BigEndian(const unsigned char* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

SortKey MakeSortKey(const CRR& record, int index, std::size_t skip) {
    const std::string_view owner = record.ownerName;
    unsigned char window[16] = {};
    ReversedWindow(owner, skip, window);
    SortKey key;
    key.name[0] = BigEndian(window);
    key.name[1] = BigEndian(window + 8);
    key.indexAndFlags = static_cast<std::uint32_t>(index);
    const bool pointer = record.recordType == kTypePtr;
    key.typeOrPointer = pointer ? PointerKey(owner) : record.recordType;
    if (pointer)
        key.indexAndFlags |= SortKey::kPointer;
    if (platform::EqualAsciiNoCase(owner, WithoutLeadingDot(record.origin)))
        key.indexAndFlags |= SortKey::kApex;
    // A zero byte in the owner would read as its end.
    const std::size_t length = owner.size() - skip;
    if (length <= sizeof window && std::memchr(window, 0, length) == nullptr)
        key.indexAndFlags |= SortKey::kWhole;
    return key;
}

// The owner is the zone's name or a name below it, letter case ignored.
bool InZone(const CRR& record, const std::string& origin) {
    if (record.origin != origin)
        return false;
    const std::string_view base = WithoutLeadingDot(origin);
    const std::string_view owner = record.ownerName;
    if (base.empty() || platform::EqualAsciiNoCase(owner, base))
        return true;
    return owner.size() > base.size() && owner[owner.size() - base.size() - 1] == '.' &&
           platform::EqualAsciiNoCase(owner.substr(owner.size() - base.size()), base);
}

// How many threads share the work on `count` records: all that the policy
// gives once there is more than one piece of work.
unsigned ThreadsFor(int count) {
    return count < kPieceRecords ? 1 : thread_policy::ThreadsFor(thread_policy::kMostThreads);
}

// Runs `work` on a thread of its own, or on this one when none can start.
template <class Work> void Start(std::vector<std::thread>& threads, const Work& work) {
    try {
        threads.emplace_back(work);
    } catch (const std::system_error&) {
        work();
    }
}

void JoinAll(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads)
        thread.join();
}

// Calls work(begin, end) for consecutive parts of [0, count), at the same time.
template <class Work> void ForEachPart(int count, const Work& work) {
    const unsigned parts = ThreadsFor(count);
    const auto bound = [count, parts](unsigned part) {
        return static_cast<int>(static_cast<long long>(count) * part / parts);
    };
    std::vector<std::thread> threads;
    threads.reserve(parts);
    for (unsigned part = 1; part < parts; ++part)
        Start(threads, [&work, &bound, part] { work(bound(part), bound(part + 1)); });
    work(0, bound(1));
    JoinAll(threads);
}

// The keys of all records with the first `skip` bytes of their reversed
// owners left out; false when `origin` is given and an owner lies outside it.
bool MakeSortKeys(TLnk* const* items, int count, std::size_t skip, const std::string* origin,
                  SortKey* keys) {
    std::atomic<bool> outside{false};
    ForEachPart(count, [&](int begin, int end) {
        for (int i = begin; i < end && !outside.load(std::memory_order_relaxed); ++i) {
            const CRR& record = *static_cast<const CRR*>(items[i]);
            if (origin != nullptr && !InZone(record, *origin)) {
                outside.store(true, std::memory_order_relaxed);
                return;
            }
            keys[i] = MakeSortKey(record, i, skip);
        }
    });
    return !outside.load();
}

// QuickSort's steps, with the side of a partition that QuickSort sorts first
// handed to a thread of its own whenever one is free: the steps on one side
// never look at the other, so the order is the one QuickSort leaves. A thread
// ends with its side, so that none waits for another while holding a place.
template <class Item, class Order> class ParallelQuickSort {
public:
    ParallelQuickSort(Item* items, const Order& compare, unsigned threads)
        : items_(items), compare_(compare), freeThreads_(static_cast<int>(threads) - 1) {}

    void Run(int count) {
        // Each thread sorts more than kPieceRecords items, apart from the
        // items of the others: listing the threads never needs more room.
        threads_.reserve(static_cast<std::size_t>(count / kPieceRecords + 1));
        Sort(0, count - 1);
        // A thread lists the threads it starts before it ends: once it is
        // joined, they are all listed.
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            if (threads_.empty())
                return;
            std::thread thread = std::move(threads_.back());
            threads_.pop_back();
            lock.unlock();
            thread.join();
        }
    }

private:
    void Sort(int lo, int hi) {
        while (lo < hi) {
            if (hi - lo < kPieceRecords) {
                QuickSort(items_, lo, hi, compare_);
                return;
            }
            const QuickSortSides sides = QuickSortPartition(items_, lo, hi, compare_);
            if (lo < sides.leftEnd)
                SortSide(lo, sides.leftEnd);
            lo = sides.rightBegin;
        }
    }

    void SortSide(int lo, int hi) {
        if (hi - lo < kPieceRecords || !TakeThread()) {
            Sort(lo, hi);
            return;
        }
        const auto work = [this, lo, hi] {
            Sort(lo, hi);
            freeThreads_.fetch_add(1);
        };
        std::thread thread;
        try {
            thread = std::thread(work);
        } catch (const std::system_error&) {
            work();
            return;
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        threads_.push_back(std::move(thread));
    }

    bool TakeThread() {
        int free = freeThreads_.load();
        while (free > 0 && !freeThreads_.compare_exchange_weak(free, free - 1)) {
        }
        return free > 0;
    }

    Item* const items_;
    const Order& compare_;
    std::atomic<int> freeThreads_;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

// items[i] = the record of keys[i]: first each key takes its record, read
// where it stood before the sort, then the list takes them in key order.
void PutInKeyOrder(TLnk** items, SortKey* keys, int count) {
    ForEachPart(count, [items, keys](int begin, int end) {
        for (int i = begin; i < end; ++i)
            keys[i].record = items[keys[i].Index()];
    });
    ForEachPart(count, [items, keys](int begin, int end) {
        for (int i = begin; i < end; ++i)
            items[i] = keys[i].record;
    });
}

} // namespace

void CRR::SortElements(TLnk** items, int count) const {
    // The keys are left uninitialised: the threads that fill them touch their
    // pages first.
    const std::unique_ptr<SortKey[]> keys(new SortKey[static_cast<std::size_t>(count)]);
    // The owners of a zone's records all begin, reversed, with the zone's name:
    // the keys start after it, unless an owner lies outside it.
    const std::string& origin = static_cast<const CRR*>(items[0])->origin;
    if (!MakeSortKeys(items, count, WithoutLeadingDot(origin).size(), &origin, keys.get()))
        MakeSortKeys(items, count, SharedOwnerBytes(items, count), nullptr, keys.get());
    const auto compare = [items](const SortKey& a, const SortKey& b) {
        return CompareKeys(a, b, items);
    };
    ParallelQuickSort(keys.get(), compare, ThreadsFor(count)).Run(count);
    PutInKeyOrder(items, keys.get(), count);
}
