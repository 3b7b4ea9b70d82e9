// The one container of the system: an ordered, growable array of pointers to
// elements derived from TLnk. A list never deletes its elements; the owner of a
// list does, and an element detaches itself from its list when destroyed.
#pragma once

#include <string>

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

    // Places the element: -1 at the front, 0 sorted, 1 at the end.
    bool Attach(TList* list, int placement);
    bool AttachSorted(TList* list) { return Attach(list, 0); }
    void Detach();
    // First position whose element does not order before this one, or -1.
    int FindSortedPos(const TList* list) const;

    std::string typeName = "TList";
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
    TLnk* GetAt(int index) const;
    int Append(TLnk* element);
    void InsertAt(int index, TLnk* element);
    int RemoveAt(int index);
    int IndexOf(const TLnk* element) const;
    int Remove(const TLnk* element);
    void Reserve(int n);
    void Clear();
    void Sort();

    static constexpr int kMaxCapacity = 0x0FFFFFFF;

    const std::string name = "TList";

private:
    bool Grow();
    void SortRange(int lo, int hi);

    TLnk** items = nullptr;
    int count = 0;
    int capacity = 0;
};

// The element at `index` as its own class (none outside the list).
template <class Element> Element* ElementAt(const TList& list, int index) {
    return static_cast<Element*>(list.GetAt(index));
}

// Destroys every element of a list the caller owns; an element held by another
// list is only taken out of this one.
void DestroyElements(TList& list);

// A list element holding one text, ordered without regard to case.
class StrLnk : public TLnk {
public:
    StrLnk() { typeName = "StrLnk"; }
    explicit StrLnk(std::string value) : StrLnk() { text = std::move(value); }

    int Compare(const TLnk* a, const TLnk* b) const override;
    void SetText(const std::string& value) { text = value; }
    std::string GetText() const { return text; }

    std::string text;
};

// Byte-by-byte comparison with ASCII letters taken as lower case; a prefix
// orders first.
int CompareNoCase(const std::string& a, const std::string& b);
