// Real zone files: each one that BIND 9 loads must, once normalized by our
// reader and writer, load again and mean the same to it; none may crash us.
#include "model/zone.h"
#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

using testing_support::CorpusDirectory;
using testing_support::RunCommand;
using testing_support::TempDir;

// Pairs a zone file, named relative to the corpus directory, with the origin that its records hang
// from.
struct CorpusZone {
    std::string file;
    std::string origin; // as BIND takes it, with the final dot
};

// Reads accepted.txt, splitting each line at its first tab, so "a.zone<TAB>example.com." gives
// file "a.zone" and origin "example.com.". A line with no tab is passed over. A list that can't be
// opened gives an empty vector rather than an error, so the caller has to check for that.
std::vector<CorpusZone> AcceptedZones(const std::string& corpus) {
    std::vector<CorpusZone> zones;
    std::ifstream list(corpus + "/accepted.txt");
    std::string line;
    while (std::getline(list, line)) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            zones.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return zones;
}

// "example.com." becomes "example.com", but the root zone "." stays as it is: the size check keeps
// it from turning into an empty name.
std::string DomainOf(const std::string& origin) {
    return origin.size() > 1 && origin.back() == '.' ? origin.substr(0, origin.size() - 1) : origin;
}

// Runs `body` with the current directory set to `directory`, as the reader
// expects for relative $INCLUDE names.
template <class Body> void InDirectory(const std::string& directory, Body body) {
    // The current directory belongs to the whole process, so it is put back for the code that runs
    // after `body`.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    body();
    std::filesystem::current_path(previous);
}

// Loads `file` as a page does and writes it as an Apply does, to `out`.
int Normalize(const std::string& directory, const std::string& file, const std::string& origin,
              const std::string& out) {
    // Save alone decides the result. What Load returns is not looked at, so a file it complains
    // about still goes on to be written. Changing fileName between the two sends the output to
    // `out` and leaves the corpus file as it was.
    int result = 0;
    InDirectory(directory, [&] {
        CZone zone;
        zone.kind = kZonePrimary;
        zone.domain = DomainOf(origin);
        zone.fileName = file;
        zone.Load();
        zone.fileName = out;
        zone.title = "'Corvane Database' control panel applet";
        result = zone.Save();
    });
    return result;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// The record format turns SOA timers of 0 into its defaults.
std::vector<std::string> WithZeroTimersDefaulted(std::vector<std::string> view) {
    // Refresh, retry, expire and minimum, in the order they stand in an SOA record.
    static const char* const kDefaults[] = {"600", "600", "600", "120"};
    for (std::string& line : view) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        // An SOA line has owner, TTL, class, type, two names, serial and four timers: 11 fields,
        // with the type at index 3 and the timers at 7 to 10. Timers "0 3600 0 86400" thus become
        // "600 3600 600 86400", while a serial of 0 at index 6 is kept.
        if (fields.size() != 11 || fields[3] != "soa")
            continue;
        line.clear();
        for (std::size_t i = 0; i < fields.size(); ++i)
            line += (i >= 7 && fields[i] == "0" ? kDefaults[i - 7] : fields[i]) + " ";
    }
    // A changed line may belong elsewhere in the order, and the views are compared element by
    // element.
    std::sort(view.begin(), view.end());
    return view;
}

// A corpus and the name checks its accepted list was made with.
struct Corpus {
    const char* name;
    std::string (*directory)();
    // Passed to named-checkzone as the value of -k.
    const char* checkNames;
};

void PrintTo(const Corpus& corpus, std::ostream* out) {
    *out << corpus.name;
}

class CorpusZones : public ::testing::TestWithParam<Corpus> {};

TEST_P(CorpusZones, NormalizedZonesMeanTheSameToTheServer) {
    const std::string corpus = GetParam().directory();
    if (corpus.empty())
        GTEST_SKIP() << "the zone corpus is absent";
    if (!testing_support::HaveZoneTools())
        GTEST_SKIP() << "named-checkzone and named-compilezone are not installed";
    const std::string checkNames = GetParam().checkNames;
    testing_support::MessageRecorder recorder;
    TempDir out;
    const std::vector<CorpusZone> zones = AcceptedZones(corpus);
    // With no zones the loop below would pass without having checked one.
    ASSERT_FALSE(zones.empty());
    for (const CorpusZone& zone : zones) {
        SCOPED_TRACE(zone.file);
        const std::string written = out.file(std::filesystem::path(zone.file).filename());
        ASSERT_EQ(Normalize(corpus, zone.file, zone.origin, written), 0);
        // With -i local the checker looks only at names inside the zone, so the verdict doesn't
        // hang on outside lookups.
        const auto check = RunCommand("named-checkzone -i local -k " + checkNames + " " +
                                      Quoted(zone.origin) + " " + Quoted(written) + " 2>&1");
        EXPECT_EQ(check.status, 0) << check.output;
        // Only the original needs its zero timers replaced; the written file has already been
        // through the record format.
        const auto original = WithZeroTimersDefaulted(
            testing_support::ServerView(corpus, zone.origin, zone.file, checkNames));
        // Two empty views would compare equal, so a view that could not be made must fail here.
        EXPECT_FALSE(original.empty());
        EXPECT_EQ(testing_support::ServerView(out.path(), zone.origin, written, checkNames),
                  original);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpora, CorpusZones,
                         ::testing::Values(Corpus{"Nsd", testing_support::CorpusDirectory, "warn"},
                                           Corpus{"KnotAndPowerDns",
                                                  testing_support::RealCorpusDirectory, "ignore"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CorpusZones, EveryFileLoadsAndWritesWithoutHarm) {
    const std::string corpus = CorpusDirectory();
    if (corpus.empty())
        GTEST_SKIP() << "the zone corpus is absent";
    testing_support::MessageRecorder recorder;
    TempDir out;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "accepted.txt")
            continue;
        SCOPED_TRACE(name);
        // Files outside the accepted list have no known origin, so one fixed origin serves for
        // them all.
        EXPECT_EQ(Normalize(corpus, name, "example.com.", out.file(name)), 0);
        ++files;
    }
    // Guards against a corpus that is present but incomplete.
    EXPECT_GE(files, 210);
    EXPECT_TRUE(recorder.messages().empty());
}

} // namespace
