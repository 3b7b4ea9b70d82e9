// The zone writer against the zone reader on arbitrary bytes: whatever the
// reader makes of an input, writing it and reading it back must reach a fixed
// point at once. The zone read from the first written file and the one read
// from the second must hold the same records (in any order: records of equal
// rank may change places in a sort) and as many kept lines. Files go to
// shared memory, since every save flushes to disk.
#include "fuzz_input_file.h"
#include "model/zone.h"
#include "platform/ascii.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string g_zoneDirectory;

// A run that ends leaves no directory behind.
void RemoveZoneDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(g_zoneDirectory, ignored);
}

const std::string& ZoneFileName() {
    static const std::string path = [] {
        std::string pattern = "/dev/shm/corvane-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return std::string("/tmp/corvane-fuzz-zone.db");
        g_zoneDirectory = pattern;
        std::atexit(RemoveZoneDirectory);
        return pattern + "/zone.db";
    }();
    return path;
}

std::unique_ptr<CZone> NewZone() {
    auto zone = std::make_unique<CZone>();
    zone->kind = kZonePrimary;
    zone->domain = "example.com";
    zone->fileName = ZoneFileName();
    return zone;
}

// Reads the zone file written last.
std::unique_ptr<CZone> ReadBack() {
    auto zone = NewZone();
    zone->LoadFile(zone->fileName, zone->domain, "", 1);
    return zone;
}

// The records as text, sorted, and the number of kept lines (whose text the
// writer may complete with an owner and a TTL); owners are in lower case, since
// the writer gives a run of one owner's records the case of the first; TTL 0 stands for the
// zone's default and the SOA serial, which every save moves on, is left out.
std::vector<std::string> Contents(const CZone& zone) {
    std::vector<std::string> records;
    for (int i = 0; i < zone.records.GetCount(); ++i) {
        const CRR& r = *ElementAt<CRR>(zone.records, i);
        std::ostringstream out;
        out << platform::LowerAsciiText(r.ownerName) << '|'
            << (r.ttl == 0 ? zone.defaultTtl : r.ttl) << '|' << r.recordClass << '|' << r.recordType
            << '|' << (r.address ? DottedForm(r.address->GetValue()) : "-") << '|' << r.preference
            << '|' << r.data1 << '|' << r.data2;
        if (r.recordType == kTypeSoa)
            out << '|' << r.refresh << '|' << r.retry << '|' << r.expire << '|' << r.minimum;
        records.push_back(out.str());
    }
    std::sort(records.begin(), records.end());
    records.push_back(std::to_string(zone.keptLines.size()) + " kept lines");
    return records;
}

void Report(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::fprintf(stderr, "zone changed between two round trips (%zu and %zu entries)\n", a.size(),
                 b.size());
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(none)";
        const std::string y = i < b.size() ? b[i] : "(none)";
        if (x != y) {
            std::fprintf(stderr, "first difference at %zu:\n  %s\n  %s\n", i, x.c_str(), y.c_str());
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::SetClockForTesting(1767225600);
    FuzzInputFile input(data, size);
    auto zone = NewZone();
    zone->LoadFile(input.path(), zone->domain, "", 1);
    // A zone whose SOA did not read whole is not written at all.
    if (zone->Save() != 0 || !zone->WhyFileIsLeft().empty())
        return 0;
    auto second = ReadBack();
    if (second->Save() != 0 || !second->WhyFileIsLeft().empty())
        return 0;
    auto third = ReadBack();
    const auto before = Contents(*second);
    const auto after = Contents(*third);
    if (before != after) {
        Report(before, after);
        std::abort();
    }
    return 0;
}
