/*
 * Keeps the pointers of a list in one block with its free slots together, so that an insertion or
 * removal slides this gap into place and then only shifts its edge. Elements point back to their
 * list: Attach sets the pointer, Detach clears it, and an element's destructor detaches it. A
 * refused index or size, or a block that cannot grow, is reported in a message and leaves the
 * elements as they were. Sorting and bulk removal first move the gap to the end, where the
 * elements lie side by side.
 */
#include "model/tlist.h"

#include "platform/ascii.h"
#include "platform/messages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void ShowListError() {
    platform::ShowMessage(
        {"TList Error", "Error", platform::MessageButtons::Ok, platform::MessageIcon::Error});
}

// Small lists grow in the steps the panels were made with; a large one by a
// quarter, so that filling it copies each element a few times, not once for
// every sixteen added.
constexpr int kLargeList = 1024;

// Called for a full list: from empty the steps are 4, 8, 16, 32 and so on to 1024, then 1280. At
// the limit the answer exceeds kMaxCapacity, which Grow takes as a refusal.
long long NextCapacity(int capacity) {
    if (capacity <= 4)
        return capacity + 4;
    if (capacity <= 8)
        return capacity + 8;
    if (capacity < kLargeList)
        return capacity + 16;
    const long long quarter = capacity + capacity / 4LL;
    // The last step ends at the limit; a full list at the limit cannot grow.
    return capacity < TList::kMaxCapacity ? std::min<long long>(quarter, TList::kMaxCapacity)
                                          : quarter;
}

} // namespace

TLnk::~TLnk() {
    Detach();
}

bool TLnk::Attach(TList* list, int placement) {
    owner = list;
    if (placement == -1) {
        if (list->GetCount() == 0)
            list->Append(this);
        else
            list->InsertAt(0, this);
    } else if (placement == 0) {
        const int position = FindSortedPos(list);
        if (position == -1)
            list->Append(this);
        else
            list->InsertAt(position, this);
    } else {
        list->Append(this);
    }
    return true;
}

void TLnk::SortElements(TLnk** items, int count) const {
    QuickSort(items, 0, count - 1, [this](const TLnk* a, const TLnk* b) { return Compare(a, b); });
}

void TLnk::Detach() {
    if (owner == nullptr)
        return;
    owner->Remove(this);
    owner = nullptr;
}

// Binary search, so the list must already be in Compare order. A new element goes before its
// equals: for 20 in 10, 20, 20, 30 the range shrinks from 0..4 to 0..2, 0..1 and 1..1, and the
// answer is 1.
int TLnk::FindSortedPos(const TList* list) const {
    int low = 0;
    int high = list->GetCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (Compare(this, list->GetAt(middle)) <= 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low == list->GetCount() ? -1 : low;
}

TList::~TList() {
    Clear();
}

bool TList::Grow() {
    if (count < capacity)
        return true;
    const long long wanted = NextCapacity(capacity);
    if (wanted > kMaxCapacity) {
        ShowListError();
        return false;
    }
    void* block = std::realloc(static_cast<void*>(items), sizeof(TLnk*) * wanted);
    if (block == nullptr) {
        ShowListError();
        return false;
    }
    // A full block has no free slots: they are all at the end once it grows.
    items = static_cast<TLnk**>(block);
    capacity = static_cast<int>(wanted);
    gap = count;
    return true;
}

// Only the elements between the old and the new gap move. With capacity 8, 5 elements and the gap
// at 5, moving it to 2 copies slots 2 to 4 into 5 to 7, and GetAt(2) then reads slot 5. The ranges
// can overlap, hence memmove.
void TList::MoveGap(int position) {
    const int free = capacity - count;
    if (position < gap)
        std::memmove(static_cast<void*>(items + position + free),
                     static_cast<void*>(items + position), sizeof(TLnk*) * (gap - position));
    else if (position > gap)
        std::memmove(static_cast<void*>(items + gap), static_cast<void*>(items + gap + free),
                     sizeof(TLnk*) * (position - gap));
    gap = position;
}

int TList::Append(TLnk* element) {
    if (!Grow())
        return -1;
    MoveGap(count);
    items[gap++] = element;
    return count++;
}

void TList::InsertAt(int index, TLnk* element) {
    if (index < 0 || index > count) {
        ShowListError();
        return;
    }
    if (!Grow())
        return;
    MoveGap(index);
    items[gap++] = element;
    ++count;
}

int TList::RemoveAt(int index) {
    if (index < 0 || index >= count) {
        ShowListError();
        return count;
    }
    // The element to drop now lies just before the gap, so widening the gap by one slot takes it
    // out.
    MoveGap(index + 1);
    --gap;
    --count;
    items[gap] = nullptr;
    return count;
}

int TList::IndexOf(const TLnk* element) const {
    for (int i = 0; i < count; ++i) {
        if (GetAt(i) == element)
            return i;
    }
    return -1;
}

// Answers the count left, or -1 when the element is not in the list; its owner pointer is not
// touched.
int TList::Remove(const TLnk* element) {
    const int index = IndexOf(element);
    if (index == -1)
        return -1;
    return RemoveAt(index);
}

void TList::Reserve(int n) {
    if (n < count || n > kMaxCapacity) {
        ShowListError();
        return;
    }
    if (n == capacity)
        return;
    if (n == 0) {
        Clear();
        return;
    }
    // Shrinking cuts off the end of the block, so the elements must all lie in front of the gap
    // first.
    MoveGap(count);
    void* block = std::realloc(static_cast<void*>(items), sizeof(TLnk*) * n);
    if (block == nullptr) {
        ShowListError();
        return;
    }
    items = static_cast<TLnk**>(block);
    capacity = n;
}

void TList::Clear() {
    std::free(static_cast<void*>(items));
    items = nullptr;
    count = 0;
    capacity = 0;
    gap = 0;
}

void TList::Sort() {
    MoveGap(count);
    // The first element's class sorts the whole list, so the elements must share one class.
    if (count > 1)
        items[0]->SortElements(items, count);
}

namespace {

// Takes an element out of `list` for good: destroyed when the list owns it.
bool DestroyOwned(TList& list, TLnk* element) {
    if (element->owner == &list) {
        // Without this the destructor would call Remove on the list while RemoveIf is still
        // walking its block.
        element->owner = nullptr;
        delete element;
    }
    return true;
}

} // namespace

void DestroyElementsIf(TList& list, const std::function<bool(const TLnk&)>& matches) {
    list.RemoveIf([&list, &matches](TLnk* element) {
        return matches(*element) && DestroyOwned(list, element);
    });
}

void DestroyElements(TList& list) {
    list.RemoveIf([&list](TLnk* element) { return DestroyOwned(list, element); });
    list.Clear();
}

int StrLnk::Compare(const TLnk* a, const TLnk* b) const {
    return platform::CompareAsciiNoCase(static_cast<const StrLnk*>(a)->text,
                                        static_cast<const StrLnk*>(b)->text);
}
