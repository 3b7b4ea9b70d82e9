// The one container of the system: an ordered, growable array of pointers to
// elements derived from TLnk. A list never deletes its elements; the owner of a
// list does, and an element detaches itself from its list when destroyed.
#pragma once

#include <functional>
#include <string>
#include <utility>

class TList;

class TLnk {
public:
    TLnk() = default;
    virtual ~TLnk();
    TLnk(const TLnk&) = delete;
    TLnk& operator=(const TLnk&) = delete;

    // Order of two elements of the same class: negative when a orders first,
    // zero when equal, positive when b orders first.
    virtual int Compare(const TLnk* a, const TLnk* b) const = 0;
    // Orders `items` as QuickSort with Compare does; a class may do the same
    // steps on keys it prepares once, for a cheaper comparison.
    virtual void SortElements(TLnk** items, int count) const;

    // Places the element: -1 at the front, 0 sorted, 1 at the end.
    bool Attach(TList* list, int placement);
    bool AttachSorted(TList* list) { return Attach(list, 0); }
    void Detach();
    // First position whose element does not order before this one, or -1.
    int FindSortedPos(const TList* list) const;

    // The class's name, answered rather than stored: a million records do not
    // each keep a pointer to it.
    virtual const char* typeName() const { return "TList"; }

    TList* owner = nullptr;
};

class TList {
public:
    TList() = default;
    ~TList();
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }
    TLnk* GetAt(int index) const {
        if (index < 0 || index >= count)
            return nullptr;
        return items[index < gap ? index : index + capacity - count];
    }
    int Append(TLnk* element);
    void InsertAt(int index, TLnk* element);
    int RemoveAt(int index);
    int IndexOf(const TLnk* element) const;
    int Remove(const TLnk* element);
    void Reserve(int n);
    void Clear();
    void Sort();
    // Takes out, in one pass, every element for which `remove` answers true
    // (it may destroy an element it was given); the others keep their order.
    template <class Remove> void RemoveIf(const Remove& remove) {
        MoveGap(count);
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            TLnk* element = items[i];
            if (!remove(element))
                items[kept++] = element;
        }
        for (int i = kept; i < count; ++i)
            items[i] = nullptr;
        count = kept;
        gap = kept;
    }

    static constexpr int kMaxCapacity = 0x0FFFFFFF;

    const std::string name = "TList";

private:
    bool Grow();
    void MoveGap(int position);

    // The free slots lie together at position `gap` (the end, unless elements
    // were inserted or removed since): insertions and removals near one
    // another move only the elements between them.
    TLnk** items = nullptr;
    int count = 0;
    int capacity = 0;
    int gap = 0;
};

// Where one partition step of QuickSort leaves its range: [lo, leftEnd] and
// [rightBegin, hi] are still to be sorted, each without regard to the other.
struct QuickSortSides {
    int leftEnd;
    int rightBegin;
};

// The partition step of QuickSort over [lo, hi], lo < hi.
template <class Item, class Order>
QuickSortSides QuickSortPartition(Item* items, int lo, int hi, const Order& compare) {
    int i = lo;
    int j = hi;
    const Item pivot = items[lo + (hi - lo) / 2];
    do {
        while (compare(items[i], pivot) < 0)
            ++i;
        while (compare(pivot, items[j]) < 0)
            --j;
        if (i <= j) {
            std::swap(items[i], items[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    return {j, i};
}

// The quicksort the record order was made with: the order of equal elements
// follows from its steps, so every sort of the system takes these steps.
// `compare` answers as TLnk::Compare does.
template <class Item, class Order>
void QuickSort(Item* items, int lo, int hi, const Order& compare) {
    while (lo < hi) {
        const QuickSortSides sides = QuickSortPartition(items, lo, hi, compare);
        if (lo < sides.leftEnd)
            QuickSort(items, lo, sides.leftEnd, compare);
        lo = sides.rightBegin;
    }
}

// The element at `index` as its own class (none outside the list).
template <class Element> Element* ElementAt(const TList& list, int index) {
    return static_cast<Element*>(list.GetAt(index));
}

// Destroys every element of a list the caller owns; an element held by another
// list is only taken out of this one.
void DestroyElements(TList& list);
// The same for the elements for which `matches` answers true, in one pass; the
// others keep their order.
void DestroyElementsIf(TList& list, const std::function<bool(const TLnk&)>& matches);

// A list element holding one text, ordered without regard to case.
class StrLnk : public TLnk {
public:
    StrLnk() = default;
    const char* typeName() const override { return "StrLnk"; }
    explicit StrLnk(std::string value) : StrLnk() { text = std::move(value); }

    int Compare(const TLnk* a, const TLnk* b) const override;
    void SetText(const std::string& value) { text = value; }
    std::string GetText() const { return text; }

    std::string text;
};
