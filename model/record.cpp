/*
 * Implements the name rules and the sort order of zone records. Names are held absolute but
 * without a final dot, and the root is the empty string; MakeAbsolute produces that form and
 * GetRelativeOwner turns it back into what a zone file shows. Sorting looks at labels from the
 * right, so that a domain stands next to the names below it. ReversedNameCursor supplies that view
 * one character at a time, and PointerKey, ReverseLabels and CompareReversedNames all build on it.
 */
#include "model/record.h"

#include "model/record_order.h"
#include "model/text_reader.h"
#include "platform/slot_pool.h"

#include <arpa/inet.h>

namespace {

// Hands out the characters of a name with its labels in reverse order, as
// ReverseLabels would spell it, without building the text.
class ReversedNameCursor {
public:
    // Keeps only a view, so the text must outlive the cursor. For host.example.com it starts on
    // the last label, characters 13 to 15, and moves left label by label.
    explicit ReversedNameCursor(std::string_view name) : name_(name) {
        labelEnd_ = name.size();
        labelStart_ = StartOfLabelEndingAt(labelEnd_);
        position_ = labelStart_;
    }

    // The next character, or -1 at the end.
    int Next() {
        // The unsigned cast keeps a byte of 0xFF from looking like the end mark -1.
        if (position_ < labelEnd_)
            return static_cast<unsigned char>(name_[position_++]);
        if (labelStart_ == 0)
            return -1;
        // Steps over the dot to the label on its left and hands out that dot as the separator.
        // Empty labels survive, so the output is as long as the name.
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

} // namespace

// The reversed name from its 14th character on, through the socket
// library's conversion.
std::int32_t PointerKey(std::string_view ownerName) {
    ReversedNameCursor cursor(ownerName);
    char text[64];
    std::size_t length = 0;
    for (int skipped = 0; skipped < 13; ++skipped) {
        if (cursor.Next() < 0)
            break;
    }
    // At most 63 characters are kept, so that the terminator still fits; the rest of a longer name
    // is ignored.
    for (int c = cursor.Next(); c >= 0 && length + 1 < sizeof text; c = cursor.Next())
        text[length++] = static_cast<char>(c);
    text[length] = '\0';
    return static_cast<std::int32_t>(ntohl(inet_addr(text)));
}

// With the origin example.com, "host" gives host.example.com, "host." gives host and "@" gives
// example.com.
std::string MakeAbsolute(const std::string& name, const std::string& origin) {
    const std::string_view base = WithoutLeadingDot(origin);
    if (name == ".")
        return std::string();
    if (name == "@" || name.empty())
        return std::string(base);
    if (name.back() == '.')
        return name.substr(0, name.size() - 1);
    // Under the root origin, joining would leave a final dot, which this form does not carry.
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
    // The empty name is the root, which has no labels and is valid.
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

// The cursors are taken by value, because comparing uses them up.
int CompareReversedFrom(ReversedNameCursor x, ReversedNameCursor y) {
    for (;;) {
        const int cx = x.Next();
        const int cy = y.Next();
        // The name that ends first sorts first, so example.com comes before host.example.com.
        if (cx < 0 || cy < 0) {
            if (cx == cy)
                return 0;
            return cx < 0 ? -1 : 1;
        }
        const auto lx = static_cast<unsigned char>(platform::LowerAscii(static_cast<char>(cx)));
        const auto ly = static_cast<unsigned char>(platform::LowerAscii(static_cast<char>(cy)));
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
    while (i > 0 && j > 0 && platform::LowerAscii(a[i - 1]) == platform::LowerAscii(b[j - 1])) {
        --i;
        --j;
        // The cut moves only at a dot, because a label has to be compared from its front. For
        // xhost.com and host.com the common ending is "host.com", yet the cut falls before ".com",
        // leaving "xhost" against "host".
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

// Paired with operator delete below: both name the same slot size, so a record goes back to the
// pool it came from. Change them together.
void* CRR::operator new(std::size_t size) {
    return platform::AllocateFromPool<sizeof(CRR)>(size);
}

void CRR::operator delete(void* record, std::size_t size) {
    platform::FreeToPool<sizeof(CRR)>(record, size);
}

// Call this once for each name read. The result has no final dot, so a second call would append
// the origin again.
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

// `relative` is set only for Below and points into `owner`, which must outlive it.
OwnerPlace PlaceOfOwner(std::string_view owner, std::string_view origin,
                        std::string_view& relative) {
    const std::string_view base = WithoutLeadingDot(origin);
    if (platform::EqualAsciiNoCase(owner, base))
        return OwnerPlace::Apex;
    // Cutting the origin's length off a name outside the zone would name
    // another host.
    const std::size_t cut = owner.size() - base.size() - 1;
    // For a short owner the subtraction above wraps around, so the size test has to come before
    // owner[cut]. In the zone example.com, host.example.com has its cut at 4, a dot, and gives
    // "host"; myexample.com has its cut at 1, a "y", and is Outside.
    if (base.empty() || owner.size() <= base.size() + 1 || owner[cut] != '.' ||
        !platform::EqualAsciiNoCase(owner.substr(cut + 1), base))
        return OwnerPlace::Outside;
    relative = owner.substr(0, cut);
    return OwnerPlace::Below;
}

std::string CRR::GetRelativeOwner() const {
    std::string_view relative;
    switch (PlaceOfOwner(ownerName, origin, relative)) {
    case OwnerPlace::Apex:
        return "@";
    case OwnerPlace::Below:
        return std::string(relative);
    case OwnerPlace::Outside:
        break;
    }
    // The final dot stops MakeAbsolute from adding the origin when the name is read back; the
    // empty root name becomes ".".
    return ownerName + ".";
}

int CRR::Compare(const TLnk* first, const TLnk* second) const {
    const CRR& a = *static_cast<const CRR*>(first);
    const CRR& b = *static_cast<const CRR*>(second);
    // Two PTR records are ordered by address, so that 10 follows 9 and not 1; a PTR record against
    // another type is ordered by name.
    if (a.recordType == kTypePtr && b.recordType == kTypePtr) {
        const std::int32_t x = PointerKey(a.ownerName);
        const std::int32_t y = PointerKey(b.ownerName);
        // Compared instead of subtracted, since the difference of two keys can overflow 32 bits.
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    const int names = CompareReversedNames(a.ownerName, b.ownerName);
    if (names != 0)
        return names;
    if (platform::EqualAsciiNoCase(a.ownerName, WithoutLeadingDot(a.origin))) {
        const int keyA = ApexKey(a.recordType);
        const int keyB = ApexKey(b.recordType);
        return keyA < keyB ? -1 : 1;
    }
    if (a.recordType == b.recordType)
        return 0;
    return a.recordType < b.recordType ? -1 : 1;
}
