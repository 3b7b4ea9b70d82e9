// The edit buffer of the Resource Records page: every datum passes through it
// between a record and the record panels, as text (the indexes of class and
// type apart).
#pragma once

#include "pages/expert/record_type_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CRR;

struct RecordEditBuffer {
    int classIndex = -1;
    int typeIndex = -1;
    std::array<std::string, kBufferTextCount> texts;

    std::string& operator[](BufferItem item) { return texts[static_cast<int>(item)]; }
    const std::string& operator[](BufferItem item) const { return texts[static_cast<int>(item)]; }
};

// Optional leading blanks, an optional sign, then the decimal digits at the
// start; a text without them gives 0. Held within the 32-bit range.
std::int32_t ReadNumberText(std::string_view text);
// The same, held within the range of an SOA serial.
std::uint32_t ReadSerialText(std::string_view text);

// The largest preference and TTL that zone files and BIND 9 take.
inline constexpr std::int64_t kMaxPreference = 65535;
inline constexpr std::int64_t kMaxTtl = 2147483647;
// Whether the text reads as a number from 0 to `max`; a text that does not
// read gives 0, which is within.
bool NumberTextWithin(std::string_view text, std::int64_t max);

// What a selected record shows: its name relative to its zone (empty at the
// apex), its TTL (empty when not given) and every datum as text.
RecordEditBuffer BufferFromRecord(const CRR& record);
// The data that Save and Add store: preference, data 1 and 2 and the SOA
// numbers (the address is the page's, which checks it).
void StoreBufferData(const RecordEditBuffer& buffer, CRR& record);
// What only Add stores as well: owner (qualified in the record's origin),
// TTL, class and type.
void StoreBufferIdentity(const RecordEditBuffer& buffer, CRR& record);
