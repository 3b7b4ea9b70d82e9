// The measured work of our side of the benchmarks, one job per run:
//   corvane_bench load FILE ORIGIN           load a zone as a page does (sorted)
//   corvane_bench loadsave FILE ORIGIN OUT   load it, then write it as an Apply does
#include "model/zone.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "load" && argc == 4) || (mode == "loadsave" && argc == 5))) {
        std::fprintf(stderr, "usage: corvane_bench load FILE ORIGIN | loadsave FILE ORIGIN OUT\n");
        return 2;
    }
    CZone zone;
    zone.kind = kZonePrimary;
    zone.fileName = argv[2];
    zone.domain = argv[3];
    const int rejected = zone.Load();
    std::printf("%d records, %d rejected lines\n", zone.records.GetCount(), rejected);
    if (rejected != 0)
        return 1;
    if (mode == "load")
        return 0;
    zone.fileName = argv[4];
    zone.title = "'Corvane Database' control panel applet";
    return zone.Save();
}
