// The measured work of our side of the benchmarks, one job per run:
//   corvane_bench load FILE ORIGIN           load a zone as a page does (sorted)
//   corvane_bench loadsave FILE ORIGIN OUT   load it, then write it as an Apply does
//   corvane_bench add FILE ORIGIN COUNT      load it, then add COUNT hosts one by
//                                            one in record order, as the Hosts
//                                            page does
#include "model/zone.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A host of the page: an A record attached sorted, then its HINFO record.
void AddHost(CZone& zone, int number) {
    const std::string owner = "added" + std::to_string(number) + "." + zone.domain;
    auto host = std::make_unique<CRR>();
    host->origin = zone.domain;
    host->ownerName = owner;
    host->recordType = kTypeA;
    host->address = std::make_unique<Address>();
    host->address->SetValue(0x0100000Au + static_cast<std::uint32_t>(number << 24));
    host.release()->AttachSorted(&zone.records);
    auto info = std::make_unique<CRR>();
    info->origin = zone.domain;
    info->ownerName = owner;
    info->recordType = kTypeHinfo;
    info->data1 = "PC";
    info->data2 = "UNIX";
    info.release()->AttachSorted(&zone.records);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "load" && argc == 4) || (mode == "loadsave" && argc == 5) ||
          (mode == "add" && argc == 5))) {
        std::fprintf(stderr, "usage: corvane_bench load FILE ORIGIN | loadsave FILE ORIGIN OUT | "
                             "add FILE ORIGIN COUNT\n");
        return 2;
    }
    // Left to the system when the process ends, as a command-line tool leaves
    // it: what is timed is the work on the zone, not taking apart a million
    // records one by one.
    CZone& zone = *new CZone;
    zone.kind = kZonePrimary;
    zone.fileName = argv[2];
    zone.domain = argv[3];
    const int rejected = zone.Load();
    std::printf("%d records, %d rejected lines\n", zone.records.GetCount(), rejected);
    if (rejected != 0)
        return 1;
    if (mode == "load")
        return 0;
    if (mode == "add") {
        const int count = std::atoi(argv[4]);
        for (int i = 0; i < count; ++i)
            AddHost(zone, i);
        return 0;
    }
    zone.fileName = argv[4];
    zone.title = "'Corvane Database' control panel applet";
    return zone.Save();
}
