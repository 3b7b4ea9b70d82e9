// Writes every file our writers produce for the reference inputs, with a fixed
// clock and user, so that two builds can be compared byte for byte:
//   write_outputs INPUTS_DIR CORPUS_DIR OUT_DIR
// OUT_DIR gets zone-100000.db and zone-1000000.db (each zone loaded and written
// as `corvane zone normalize` does), boot/ (the dns directory and named.boot
// after a beginner save of a copy of boot-100000) and corpus/ (every accepted
// corpus zone, normalized). The machine root's path in named.boot is written
// as ROOT.
#include "model/boot_file.h"
#include "model/zone.h"
#include "platform/clock.h"
#include "platform/file_read.h"
#include "platform/machine_root.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

// 17 October 2026, 12:00:00 UTC.
constexpr std::time_t kFixedNow = 1792238400;
const char* const kTitle = "'Corvane Database' control panel applet";

std::string DomainOf(std::string origin) {
    if (origin.size() > 1 && origin.back() == '.')
        origin.pop_back();
    return origin;
}

// Loads one zone and writes it as `name` in `directory` (the header names the
// file as given, so the name stays relative). The zone is left to the
// process's end, as its destruction takes no part in what is written.
bool Normalize(const std::string& file, const std::string& origin, const fs::path& directory,
               const std::string& name) {
    auto* zone = new CZone;
    zone->kind = kZonePrimary;
    zone->domain = DomainOf(origin);
    zone->fileName = file;
    if (zone->Load() < 0)
        return false;
    const fs::path here = fs::current_path();
    fs::current_path(directory);
    zone->fileName = name;
    zone->title = kTitle;
    const bool written = zone->Save() == 0;
    fs::current_path(here);
    return written;
}

std::string ReadText(const fs::path& path) {
    return platform::ReadWholeFile(path.string()).value_or("");
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool BeginnerSave(const fs::path& inputs, const fs::path& out) {
    const fs::path root = fs::absolute(out / "boot-root");
    fs::remove_all(root);
    fs::copy(inputs / "boot-100000", root, fs::copy_options::recursive);
    std::string error;
    if (!platform::SelectMachineRoot(root.string(), error)) {
        std::cerr << error << "\n";
        return false;
    }
    auto* model = new CBootFile;
    if (!model->LoadDefault())
        return false;
    model->title = kTitle;
    model->reverseClassC = 1;
    if (!model->Save(1))
        return false;
    fs::create_directories(out / "boot");
    fs::rename(root / "dns", out / "boot/dns");
    std::string boot = ReadText(root / "system32/drivers/etc/named.boot");
    ReplaceAll(boot, root.string(), "ROOT");
    std::ofstream(out / "boot/named.boot", std::ios::binary) << boot;
    fs::remove_all(root);
    return true;
}

bool NormalizeCorpus(const fs::path& corpus, const fs::path& out) {
    std::ifstream list(corpus / "accepted.txt");
    if (!list)
        return true; // no corpus on this machine
    const fs::path target = fs::absolute(out / "corpus");
    fs::create_directories(target);
    const fs::path here = fs::current_path();
    fs::current_path(corpus); // $INCLUDE names are relative to it
    bool ok = true;
    for (std::string file, origin; list >> file >> origin;)
        ok = Normalize(file, origin, target, file) && ok;
    fs::current_path(here);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_outputs INPUTS_DIR CORPUS_DIR OUT_DIR\n");
        return 2;
    }
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("USERNAME", "bench", 1);
    platform::SetClockForTesting(kFixedNow);
    const fs::path inputs = fs::absolute(argv[1]);
    const fs::path corpus = fs::absolute(argv[2]);
    const fs::path out = fs::absolute(argv[3]);
    fs::create_directories(out);
    bool ok = true;
    for (const char* zone : {"zone-100000.db", "zone-1000000.db"})
        ok = Normalize((inputs / zone).string(), "bench.example", out, zone) && ok;
    ok = NormalizeCorpus(corpus, out) && ok;
    ok = BeginnerSave(inputs, out) && ok;
    std::printf("%s\n", ok ? "written" : "some outputs failed");
    return ok ? 0 : 1;
}
