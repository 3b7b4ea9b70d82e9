// One resource record of a zone, with the name rules and the record order that
// every part of the system uses.
#pragma once

#include "model/address.h"
#include "model/rr_types.h"
#include "model/shared_text.h"
#include "model/tlist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TextReader;

class CRR : public TLnk {
public:
    CRR() = default;
    const char* typeName() const override { return "CRR"; }
    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size);

    // ownerName = MakeAbsolute(ownerName, origin).
    void QualifyOwner();
    std::string GetClassName() const;
    std::string GetTypeName() const;
    // The owner as shown and written: relative to origin, "@" for the apex,
    // absolute with a trailing dot when it lies outside the zone.
    std::string GetRelativeOwner() const;

    int Compare(const TLnk* a, const TLnk* b) const override;
    void SortElements(TLnk** items, int count) const override;

    // Reads the rest of one record after its owner field: 0 accepted,
    // 1 rejected.
    int Parse(TextReader& reader);

    // Appends one record line (several for SOA) to `out`. `previousOwner` is
    // read and updated; a record whose TTL equals `defaultTtl` is written
    // without TTL unless `explicitTtls` is set (the file establishes no
    // default TTL for a server).
    int Write(std::string& out, std::string& previousOwner, std::uint32_t loadedSerial,
              std::int32_t defaultTtl, bool explicitTtls = false);

    SharedText origin; // the zone's name, one copy for all its records
    std::string ownerName;
    std::int32_t ttl = 0;
    std::int32_t recordClass = kClassIn;
    std::int32_t recordType = kTypeSoa;
    std::int32_t preference = 0;
    std::unique_ptr<Address> address;
    std::string data1;
    std::string data2;
    std::uint32_t serial = 0;
    std::int32_t refresh = 10800;
    std::int32_t retry = 3600;
    std::int32_t expire = 691200;
    std::int32_t minimum = 86400;
};

// The name completion rule: "." is the root, "@" and "" the origin, a name with
// a final dot is absolute, any other name gets "." + origin.
std::string MakeAbsolute(const std::string& name, const std::string& origin);

// Whether an absolute name has an empty label ("a..b", a leading or final
// dot): no name of a zone can, and such a name would not read back as itself.
bool HasEmptyLabel(std::string_view name);
// Whether the absolute name, written with its final dot, is longer than the
// reader takes as one word: it would not read back whole.
bool LongerThanAWord(std::string_view name);

// host.example.com gives com.example.host.
std::string ReverseLabels(std::string_view name);

// Compares the label-reversed forms of two names without regard to case,
// without building them.
int CompareReversedNames(std::string_view a, std::string_view b);
