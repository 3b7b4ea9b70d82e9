#include "model/tlist.h"

#include "platform/messages.h"

#include <cstdlib>
#include <cstring>

namespace {

void ShowListError() {
    platform::ShowMessage(
        {"TList Error", "Error", platform::MessageButtons::Ok, platform::MessageIcon::Error});
}

int NextCapacity(int capacity) {
    if (capacity <= 4)
        return capacity + 4;
    if (capacity <= 8)
        return capacity + 8;
    return capacity + 16;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int CompareNoCase(const std::string& a, const std::string& b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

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

TLnk* TList::GetAt(int index) const {
    if (index < 0 || index >= count)
        return nullptr;
    return items[index];
}

bool TList::Grow() {
    if (count < capacity)
        return true;
    const int wanted = NextCapacity(capacity);
    if (wanted > kMaxCapacity) {
        ShowListError();
        return false;
    }
    void* block = std::realloc(static_cast<void*>(items), sizeof(TLnk*) * wanted);
    if (block == nullptr) {
        ShowListError();
        return false;
    }
    items = static_cast<TLnk**>(block);
    capacity = wanted;
    return true;
}

int TList::Append(TLnk* element) {
    if (!Grow())
        return -1;
    items[count] = element;
    return count++;
}

void TList::InsertAt(int index, TLnk* element) {
    if (index < 0 || index > count) {
        ShowListError();
        return;
    }
    if (!Grow())
        return;
    std::memmove(static_cast<void*>(items + index + 1), static_cast<void*>(items + index),
                 sizeof(TLnk*) * (count - index));
    items[index] = element;
    ++count;
}

int TList::RemoveAt(int index) {
    if (index < 0 || index >= count) {
        ShowListError();
        return count;
    }
    std::memmove(static_cast<void*>(items + index), static_cast<void*>(items + index + 1),
                 sizeof(TLnk*) * (count - index - 1));
    --count;
    items[count] = nullptr;
    return count;
}

int TList::IndexOf(const TLnk* element) const {
    for (int i = 0; i < count; ++i) {
        if (items[i] == element)
            return i;
    }
    return -1;
}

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
}

void TList::Sort() {
    if (count > 1)
        items[0]->SortElements(items, count);
}

void DestroyElements(TList& list) {
    // From the end: taking element 0 each time would move the whole block once
    // for every element.
    for (int index = list.GetCount() - 1; index >= 0; --index) {
        TLnk* element = list.GetAt(index);
        list.RemoveAt(index);
        if (element->owner == &list) {
            element->owner = nullptr;
            delete element;
        }
    }
    list.Clear();
}

int StrLnk::Compare(const TLnk* a, const TLnk* b) const {
    return CompareNoCase(static_cast<const StrLnk*>(a)->text, static_cast<const StrLnk*>(b)->text);
}
