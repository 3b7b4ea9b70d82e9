// The record vocabulary: the system's own type and class codes (not the DNS
// wire numbers), their zone-file keywords and drop-down labels, and the HINFO
// names offered by the panels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum RecordTypeCode {
    kTypeSoa = 0,
    kTypeA = 1,
    kTypeNs = 2,
    kTypeMx = 3,
    kTypeMb = 4,
    kTypeMd = 5,
    kTypeMf = 6,
    kTypeMg = 7,
    kTypeMr = 8,
    kTypeHinfo = 9,
    kTypeCname = 10,
    kTypeNull = 11,
    kTypeWks = 12,
    kTypePtr = 13,
    kTypeMinfo = 14,
    kTypeTxt = 15,
    kTypeRp = 16,
    kTypeAfsdb = 17,
    kTypeX25 = 18,
    kTypeIsdn = 19,
    kTypeRt = 20,
    kTypeNsap = 21,
    kTypeNsapPtr = 22,
    kTypePx = 23,
    kTypeUinfo = 24,
    kTypeUid = 25,
    kTypeGid = 26,
    kTypeUnspec = 27,
    kTypeSa = 28,
    kTypeLoc = 29,
};
inline constexpr int kRecordTypeCount = 30;

enum RecordClassCode { kClassIn = 0, kClassChaos = 1, kClassHs = 2 };
inline constexpr int kRecordClassCount = 3;

// How a type's data stands in a zone file, in the fields of CRR.
enum class RecordFormat {
    Soa,            // data1, data2 (names), the five SOA numbers
    Address,        // address
    Name,           // data1 (name)
    NumberName,     // preference, data1 (name)
    NumberTwoNames, // preference, data1, data2 (names)
    TwoNames,       // data1, data2 (names)
    TwoTexts,       // data1, data2 (texts)
    QuotedText,     // data1, always written in quotes
    Text,           // data1, written bare unless it needs quotes
    Wks,            // address, data1 protocol, data2 services (rest of the line)
    Number,         // preference
    RestOfLine,     // data1, the words up to the line end
    None,           // no text form
};

struct RecordTypeInfo {
    const char* keyword; // "" for a code without text form
    const char* label;
    RecordFormat format;
};

struct RecordClassInfo {
    const char* keyword;
    const char* label;
};

// Entries indexed by code; null outside the tables.
const RecordTypeInfo* FindRecordType(int code);
const RecordClassInfo* FindRecordClass(int code);

// The code of a keyword, matched without regard to case, or -1.
int RecordTypeFromKeyword(std::string_view keyword);
int RecordClassFromKeyword(std::string_view keyword);

// The entries of the HINFO drop-down lists: "<Not Specified>", then the names.
const std::vector<std::string>& HinfoCpuNames();
const std::vector<std::string>& HinfoOsNames();
inline constexpr const char* kHinfoNotSpecified = "<Not Specified>";
