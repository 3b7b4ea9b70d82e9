#include "model/record.h"

#include "model/text_reader.h"
#include "platform/slot_pool.h"

#include <arpa/inet.h>
#include <cstring>
#include <vector>

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Hands out the characters of a name with its labels in reverse order, as
// ReverseLabels would spell it, without building the text.
class ReversedNameCursor {
public:
    explicit ReversedNameCursor(std::string_view name) : name_(name) {
        labelEnd_ = name.size();
        labelStart_ = StartOfLabelEndingAt(labelEnd_);
        position_ = labelStart_;
    }

    // The next character, or -1 at the end.
    int Next() {
        if (position_ < labelEnd_)
            return static_cast<unsigned char>(name_[position_++]);
        if (labelStart_ == 0)
            return -1;
        labelEnd_ = labelStart_ - 1;
        labelStart_ = StartOfLabelEndingAt(labelEnd_);
        position_ = labelStart_;
        return '.';
    }

private:
    std::size_t StartOfLabelEndingAt(std::size_t end) const {
        const std::size_t dot = name_.substr(0, end).rfind('.');
        return dot == std::string_view::npos ? 0 : dot + 1;
    }

    std::string_view name_;
    std::size_t labelStart_ = 0;
    std::size_t labelEnd_ = 0;
    std::size_t position_ = 0;
};

// The address of an in-addr.arpa owner in host order, taken as signed: the
// reversed name from its 14th character on, through the socket library's
// conversion.
std::int32_t PointerKey(std::string_view ownerName) {
    ReversedNameCursor cursor(ownerName);
    char text[64];
    std::size_t length = 0;
    for (int skipped = 0; skipped < 13; ++skipped) {
        if (cursor.Next() < 0)
            break;
    }
    for (int c = cursor.Next(); c >= 0 && length + 1 < sizeof text; c = cursor.Next())
        text[length++] = static_cast<char>(c);
    text[length] = '\0';
    return static_cast<std::int32_t>(ntohl(inet_addr(text)));
}

// The order of the types at the apex: A with MB, after MX.
int ApexKey(std::int32_t recordType) {
    return recordType == kTypeA ? recordType + 3 : recordType;
}

std::string_view WithoutLeadingDot(std::string_view origin) {
    if (!origin.empty() && origin.front() == '.')
        origin.remove_prefix(1);
    return origin;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// What the record order looks at, taken once per record for a sort: the
// pointer key, the type, whether the owner is the apex, and 16 bytes of the
// lower-case reversed owner from the first byte in which the owners of the
// list can differ (zero bytes past its end) with their number, or kPartial
// when the owner goes on. Records that these do not tell apart are compared
// in full.
struct SortKey {
    static constexpr std::uint8_t kPartial = 0xFF;

    std::uint64_t name[2];
    const CRR* record;
    std::int32_t pointer;
    std::int16_t type;
    std::uint8_t length;
    bool isApex;

    bool IsPointer() const { return type == kTypePtr; }
};

int Order(std::int64_t a, std::int64_t b) {
    return a == b ? 0 : (a < b ? -1 : 1);
}

int CompareKeys(const SortKey& a, const SortKey& b) {
    if (a.IsPointer() && b.IsPointer())
        return Order(a.pointer, b.pointer);
    for (int i = 0; i < 2; ++i) {
        if (a.name[i] != b.name[i])
            return a.name[i] < b.name[i] ? -1 : 1;
    }
    if (a.length == SortKey::kPartial || a.length != b.length)
        return a.record->Compare(a.record, b.record);
    // The same owner.
    if (a.isApex)
        return ApexKey(a.type) < ApexKey(b.type) ? -1 : 1;
    return Order(a.type, b.type);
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
            *next++ = LowerAscii(name[i]);
        if (start == 0)
            return;
        *next++ = '.';
        end = start - 1;
    }
}

// How many leading bytes the lower-case reversed owners of all records share.
std::size_t SharedOwnerBytes(TLnk* const* items, int count, std::string& scratch) {
    std::string first;
    ReversedLowerCase(static_cast<const CRR*>(items[0])->ownerName, first);
    std::size_t shared = first.size();
    for (int i = 1; i < count && shared > 0; ++i) {
        ReversedLowerCase(static_cast<const CRR*>(items[i])->ownerName, scratch);
        std::size_t same = 0;
        while (same < shared && same < scratch.size() && scratch[same] == first[same])
            ++same;
        shared = same;
    }
    return shared;
}

SortKey MakeSortKey(const CRR& record, std::size_t skip, std::string& scratch) {
    const bool typeFits = record.recordType >= 0 && record.recordType <= INT16_MAX;
    SortKey key{};
    key.record = &record;
    key.type = static_cast<std::int16_t>(typeFits ? record.recordType : -1);
    key.isApex = EqualNoCase(record.ownerName, WithoutLeadingDot(record.origin));
    if (record.recordType == kTypePtr)
        key.pointer = PointerKey(record.ownerName);
    ReversedLowerCase(record.ownerName, scratch);
    const std::size_t length = scratch.size() - skip;
    for (std::size_t i = 0; i < 16; ++i) {
        const auto c = static_cast<unsigned char>(i < length ? scratch[skip + i] : 0);
        key.name[i / 8] = (key.name[i / 8] << 8) | c;
    }
    // A type out of the key's range is compared in full.
    key.length = length > 16 || !typeFits ? SortKey::kPartial : static_cast<std::uint8_t>(length);
    return key;
}

// The owner is the zone's name or a name below it, letter case ignored.
bool InZone(const CRR& record, const std::string& origin) {
    if (record.origin != origin)
        return false;
    const std::string_view base = WithoutLeadingDot(origin);
    const std::string_view owner = record.ownerName;
    if (base.empty() || EqualNoCase(owner, base))
        return true;
    return owner.size() > base.size() && owner[owner.size() - base.size() - 1] == '.' &&
           EqualNoCase(owner.substr(owner.size() - base.size()), base);
}

// The keys of all records with the first `skip` bytes of their reversed
// owners left out; false when `origin` is given and an owner lies outside it.
bool MakeSortKeys(TLnk* const* items, int count, std::size_t skip, const std::string* origin,
                  std::string& scratch, std::vector<SortKey>& keys) {
    keys.clear();
    keys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CRR& record = *static_cast<const CRR*>(items[i]);
        if (origin != nullptr && !InZone(record, *origin))
            return false;
        keys.push_back(MakeSortKey(record, skip, scratch));
    }
    return true;
}

} // namespace

std::string MakeAbsolute(const std::string& name, const std::string& origin) {
    const std::string_view base = WithoutLeadingDot(origin);
    if (name == ".")
        return std::string();
    if (name == "@" || name.empty())
        return std::string(base);
    if (name.back() == '.')
        return name.substr(0, name.size() - 1);
    if (base.empty())
        return name;
    std::string absolute;
    absolute.reserve(name.size() + 1 + base.size());
    absolute += name;
    absolute += '.';
    absolute += base;
    return absolute;
}

bool HasEmptyLabel(std::string_view name) {
    if (name.empty())
        return false;
    return name.front() == '.' || name.back() == '.' || name.find("..") != std::string_view::npos;
}

bool LongerThanAWord(std::string_view name) {
    return name.size() + 1 > TextReader::kWordLimit;
}

std::string ReverseLabels(std::string_view name) {
    std::string reversed;
    reversed.reserve(name.size());
    ReversedNameCursor cursor(name);
    for (int c = cursor.Next(); c >= 0; c = cursor.Next())
        reversed += static_cast<char>(c);
    return reversed;
}

namespace {

int CompareReversedFrom(ReversedNameCursor x, ReversedNameCursor y) {
    for (;;) {
        const int cx = x.Next();
        const int cy = y.Next();
        if (cx < 0 || cy < 0) {
            if (cx == cy)
                return 0;
            return cx < 0 ? -1 : 1;
        }
        const auto lx = static_cast<unsigned char>(LowerAscii(static_cast<char>(cx)));
        const auto ly = static_cast<unsigned char>(LowerAscii(static_cast<char>(cy)));
        if (lx != ly)
            return lx < ly ? -1 : 1;
    }
}

} // namespace

int CompareReversedNames(std::string_view a, std::string_view b) {
    // The last labels that the two names share come first in both reversed
    // forms, followed by the same dot: only what lies before them decides.
    std::size_t i = a.size();
    std::size_t j = b.size();
    std::size_t cutA = a.size();
    std::size_t cutB = b.size();
    while (i > 0 && j > 0 && LowerAscii(a[i - 1]) == LowerAscii(b[j - 1])) {
        --i;
        --j;
        if (a[i] == '.') {
            cutA = i;
            cutB = j;
        }
    }
    if (i == 0 && j == 0)
        return 0;
    return CompareReversedFrom(ReversedNameCursor(a.substr(0, cutA)),
                               ReversedNameCursor(b.substr(0, cutB)));
}

namespace {

// Never destroyed: records may outlive every static object.
platform::SlotPool& RecordPool() {
    static platform::SlotPool* pool = new platform::SlotPool(sizeof(CRR));
    return *pool;
}

} // namespace

void* CRR::operator new(std::size_t size) {
    return size == sizeof(CRR) ? RecordPool().Allocate() : ::operator new(size);
}

void CRR::operator delete(void* record, std::size_t size) {
    if (size == sizeof(CRR))
        RecordPool().Free(record);
    else
        ::operator delete(record);
}

void CRR::QualifyOwner() {
    ownerName = MakeAbsolute(ownerName, origin);
}

std::string CRR::GetClassName() const {
    const RecordClassInfo* info = FindRecordClass(recordClass);
    return info ? info->keyword : "";
}

std::string CRR::GetTypeName() const {
    const RecordTypeInfo* info = FindRecordType(recordType);
    return info ? info->keyword : "";
}

std::string CRR::GetRelativeOwner() const {
    const std::string_view base = WithoutLeadingDot(origin);
    const std::string_view owner = ownerName;
    if (EqualNoCase(owner, base))
        return "@";
    if (base.empty())
        return ownerName + ".";
    if (owner.size() > base.size() + 1 && owner[owner.size() - base.size() - 1] == '.' &&
        EqualNoCase(owner.substr(owner.size() - base.size()), base))
        return std::string(owner.substr(0, owner.size() - base.size() - 1));
    // Outside the zone: cutting the origin's length would name another host.
    return ownerName + ".";
}

int CRR::Compare(const TLnk* first, const TLnk* second) const {
    const CRR& a = *static_cast<const CRR*>(first);
    const CRR& b = *static_cast<const CRR*>(second);
    if (a.recordType == kTypePtr && b.recordType == kTypePtr) {
        const std::int32_t x = PointerKey(a.ownerName);
        const std::int32_t y = PointerKey(b.ownerName);
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    const int names = CompareReversedNames(a.ownerName, b.ownerName);
    if (names != 0)
        return names;
    if (EqualNoCase(a.ownerName, WithoutLeadingDot(a.origin))) {
        const int keyA = ApexKey(a.recordType);
        const int keyB = ApexKey(b.recordType);
        return keyA < keyB ? -1 : 1;
    }
    if (a.recordType == b.recordType)
        return 0;
    return a.recordType < b.recordType ? -1 : 1;
}

void CRR::SortElements(TLnk** items, int count) const {
    std::string scratch;
    std::vector<SortKey> keys;
    // The owners of a zone's records all begin, reversed, with the zone's name:
    // the keys start after it, unless an owner lies outside it.
    const std::string& origin = static_cast<const CRR*>(items[0])->origin;
    if (!MakeSortKeys(items, count, WithoutLeadingDot(origin).size(), &origin, scratch, keys))
        MakeSortKeys(items, count, SharedOwnerBytes(items, count, scratch), nullptr, scratch, keys);
    QuickSort(keys.data(), 0, count - 1,
              [](const SortKey& a, const SortKey& b) { return CompareKeys(a, b); });
    for (int i = 0; i < count; ++i)
        items[i] = const_cast<CRR*>(keys[static_cast<std::size_t>(i)].record);
}
