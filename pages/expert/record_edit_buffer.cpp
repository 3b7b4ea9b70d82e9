/*
 * Converts a record to editable text and back. BufferFromRecord fills the buffer, and the two
 * Store functions write it into a record, parsing numbers with one shared reader. That reader
 * never fails: unreadable text gives 0 and large numbers are clamped, so a caller that wants to
 * refuse a value must ask NumberTextWithin first.
 */
#include "pages/expert/record_edit_buffer.h"

#include "model/record.h"
#include "platform/ascii.h"

#include <algorithm>
#include <limits>

namespace {

// Leading blanks, a sign and digits; the value held at `limit` (in size).
std::int64_t ReadLeadingNumber(std::string_view text, std::int64_t limit) {
    std::size_t i = 0;
    while (i < text.size() && platform::IsAsciiSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    // Stopping at limit + 1 prevents overflow however many digits follow, yet still tells "too
    // large" from the limit itself. With a limit of 65535, "70000" becomes 65536. Text after the
    // digits is ignored, so "12abc" gives 12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(limit + 1, value * 10 + (text[i] - '0'));
    return negative ? -value : value;
}

// Takes 64 bits so that signed 32-bit numbers and the unsigned serial both fit.
std::string Decimal(std::int64_t value) {
    return std::to_string(value);
}

} // namespace

std::int32_t ReadNumberText(std::string_view text) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // The reader's cap of kMax + 1, negated, is exactly the lowest 32-bit value, so "-2147483648"
    // survives unchanged.
    return static_cast<std::int32_t>(std::clamp(ReadLeadingNumber(text, kMax), -kMax - 1, kMax));
}

std::uint32_t ReadSerialText(std::string_view text) {
    constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
    // "-5" gives 0 and "4294967296" gives 4294967295.
    return static_cast<std::uint32_t>(
        std::clamp(ReadLeadingNumber(text, kMax), std::int64_t{0}, kMax));
}

bool NumberTextWithin(std::string_view text, std::int64_t max) {
    const std::int64_t value = ReadLeadingNumber(text, max);
    return value >= 0 && value <= max;
}

RecordEditBuffer BufferFromRecord(const CRR& record) {
    RecordEditBuffer buffer;
    buffer.classIndex = record.recordClass;
    buffer.typeIndex = record.recordType;
    const std::string owner = record.GetRelativeOwner();
    buffer[BufferItem::Name] = owner == "@" ? std::string() : owner;
    // A TTL of 0 stands for "not given" and shows as empty; StoreBufferIdentity reads the empty
    // text back as 0. The other numbers show their zeros.
    buffer[BufferItem::Ttl] = record.ttl == 0 ? std::string() : Decimal(record.ttl);
    buffer[BufferItem::Preference] = Decimal(record.preference);
    buffer[BufferItem::Address] = record.address ? record.address->GetText() : std::string();
    buffer[BufferItem::Data1] = record.data1;
    buffer[BufferItem::Data2] = record.data2;
    buffer[BufferItem::Serial] = Decimal(record.serial);
    buffer[BufferItem::Refresh] = Decimal(record.refresh);
    buffer[BufferItem::Retry] = Decimal(record.retry);
    buffer[BufferItem::Expire] = Decimal(record.expire);
    buffer[BufferItem::Minimum] = Decimal(record.minimum);
    return buffer;
}

void StoreBufferData(const RecordEditBuffer& buffer, CRR& record) {
    // Stored as read, so "-1" becomes -1; the range of a preference is not checked here.
    record.preference = ReadNumberText(buffer[BufferItem::Preference]);
    record.data1 = buffer[BufferItem::Data1];
    record.data2 = buffer[BufferItem::Data2];
    record.serial = ReadSerialText(buffer[BufferItem::Serial]);
    record.refresh = ReadNumberText(buffer[BufferItem::Refresh]);
    record.retry = ReadNumberText(buffer[BufferItem::Retry]);
    record.expire = ReadNumberText(buffer[BufferItem::Expire]);
    record.minimum = ReadNumberText(buffer[BufferItem::Minimum]);
}

void StoreBufferIdentity(const RecordEditBuffer& buffer, CRR& record) {
    record.ownerName = buffer[BufferItem::Name];
    // Works on the name just assigned, so it must follow that line.
    record.QualifyOwner();
    record.ttl = ReadNumberText(buffer[BufferItem::Ttl]);
    record.recordClass = buffer.classIndex;
    record.recordType = buffer.typeIndex;
}
