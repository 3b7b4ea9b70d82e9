// One zone of the boot configuration (primary, secondary, cache or stub) with
// its file name, its masters and, once loaded, its records.
#pragma once

#include "model/address.h"
#include "model/record.h"
#include "model/tlist.h"
#include "model/zone_problem.h"

#include <cstdint>
#include <string>
#include <vector>

class CBootReader;

// A line of the zone file that the reader did not take (a type it does not
// know, a malformed record). The zone keeps it so that writing the
// zone back loses nothing: `text` is written as it stands under an $ORIGIN of
// `origin`, its owner made absolute and its TTL explicit where the file gave
// none.
struct KeptLine {
    std::string origin; // the origin the line was read under, absolute
    std::string text;   // one record (several lines in parentheses) or directive
    std::string fileName;
    int lineNumber = 0;
    ZoneProblem reason = ZoneProblem::None; // why the reader kept it
    std::string detail;                     // what the system said of it, when it said more
};

enum ZoneKind {
    kZoneNone = 0,
    kZonePrimary = 1,
    kZoneSecondary = 2,
    kZoneCache = 3,
    kZoneStub = 4
};

class CZone : public TLnk {
public:
    CZone() = default;
    const char* typeName() const override { return "CZone"; }
    ~CZone() override;

    // The two domain texts byte by byte, case counting.
    int Compare(const TLnk* a, const TLnk* b) const override;

    // Fills kind, domain, fileName, masters and cacheRefresh from the rest of a
    // boot-file zone line (implemented with the boot reader).
    bool ReadBootLine(CBootReader& reader, const std::string& keyword, int lineNumber,
                      const std::string& bootPath);

    // Reads the zone file (default name for primary and secondary zones),
    // sorted; answers the number of rejected lines or -1. Marks the zone loaded.
    int Load() { return Load(1); }
    int Load(int sort);
    // Reads one zone file into `records`; relative names are completed with
    // `origin`, records get origin = `origin`; -1 when the file cannot be opened.
    int LoadFile(const std::string& file, const std::string& origin,
                 const std::string& defaultOwner, int sort);
    // Writes the zone file through a temporary file: 0 written (or left as it
    // is, see WhyFileIsLeft), 1 failed.
    int Save();
    // Why a save leaves the zone's file as it is, or empty: a file it cannot
    // write without changing what the file means.
    std::string WhyFileIsLeft() const;
    // The zone file exists and has no write bit.
    bool FileIsReadOnly() const;

    // Whether the zone is of the Internet class: its boot line gave no class
    // suffix, or IN.
    bool InternetClass() const;

    std::string domain = ".";
    std::int32_t kind = kZoneNone;
    // The class suffix of the boot line as written ("CHAOS" of primary/CHAOS);
    // empty when it gave none.
    std::string zoneClass;
    std::string fileName;
    TList masters; // of Address, owned
    std::uint32_t serial = 0;
    std::int32_t cacheRefresh = 0;
    std::int32_t defaultTtl = 0;
    TList records; // of CRR, owned
    bool loaded = false;
    // Load found the file but could not read it: Save must not replace the
    // user's records with what little the zone holds.
    bool unreadable = false;
    // The read bits (of 0444) of every file the records were read from: the
    // file written keeps no other.
    unsigned readableBits = 0444;
    // The last Save left the file as it was because it is read-only.
    bool keptReadOnly = false;
    std::string title;
    bool soaSeen = false;
    std::int32_t lastErrorCode = 0;
    std::string lastErrorText;
    std::vector<KeptLine> keptLines;
    // Lines read and left out, which a report names: a second SOA at the apex.
    std::vector<KeptLine> leftOutLines;
    // The first SOA of the file did not read whole: written back, its fields
    // and every TTL taken from it would change.
    bool soaNotReadWhole = false;
    // The records that give no TTL are served with TTL 0 ($TTL 0 stood
    // before them), not with the SOA minimum; the writer says $TTL 0 first.
    bool zeroDefaultTtl = false;
    // Another zone of the boot file names the same file (its domain); the
    // file holds one zone's records and is written by neither. Only the
    // first of them reads it.
    std::string fileSharedWith;
    bool fileReadByOther = false;
};
