// Real zone files: each one that BIND 9 loads must, once normalized by our
// reader and writer, load again and mean the same to it; none may crash us.
#include "model/zone.h"
#include "platform/ascii.h"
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

struct CorpusZone {
    std::string file;
    std::string origin; // as BIND takes it, with the final dot
};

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

std::string DomainOf(const std::string& origin) {
    return origin.size() > 1 && origin.back() == '.' ? origin.substr(0, origin.size() - 1) : origin;
}

// Runs `body` with the current directory set to `directory`, as the reader
// expects for relative $INCLUDE names.
template <class Body> void InDirectory(const std::string& directory, Body body) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    body();
    std::filesystem::current_path(previous);
}

// Loads `file` as a page does and writes it as an Apply does, to `out`.
int Normalize(const std::string& directory, const std::string& file, const std::string& origin,
              const std::string& out) {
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

// What the server made of a zone: one line per record, owner names in lower
// case (names compare without case; the first spelling read wins), the SOA
// serial aside, sorted. Its name checks only warn, as named-checkzone's do.
std::vector<std::string> ServerView(const std::string& directory, const std::string& origin,
                                    const std::string& file) {
    const auto result = RunCommand("cd " + Quoted(directory) +
                                   " && named-compilezone -i local -k warn -s full -o - " +
                                   Quoted(origin) + " " + Quoted(file) + " 2>/dev/null");
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.empty())
            continue;
        fields[0] = platform::LowerAsciiText(fields[0]);
        if (fields.size() > 6 && fields[3] == "SOA")
            fields[6] = "SERIAL";
        std::string joined;
        for (const std::string& field : fields)
            joined += field + " ";
        lines.push_back(joined);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool HaveServerTools() {
    return std::system("command -v named-checkzone >/dev/null 2>&1 && "
                       "command -v named-compilezone >/dev/null 2>&1") == 0;
}

TEST(CorpusZones, NormalizedZonesMeanTheSameToTheServer) {
    const std::string corpus = CorpusDirectory();
    if (corpus.empty())
        GTEST_SKIP() << "the zone corpus is absent";
    if (!HaveServerTools())
        GTEST_SKIP() << "named-checkzone and named-compilezone are not installed";
    testing_support::MessageRecorder recorder;
    TempDir out;
    const std::vector<CorpusZone> zones = AcceptedZones(corpus);
    ASSERT_FALSE(zones.empty());
    for (const CorpusZone& zone : zones) {
        SCOPED_TRACE(zone.file);
        const std::string written = out.file(zone.file);
        ASSERT_EQ(Normalize(corpus, zone.file, zone.origin, written), 0);
        const auto check = RunCommand("named-checkzone -i local " + Quoted(zone.origin) + " " +
                                      Quoted(written) + " 2>&1");
        EXPECT_EQ(check.status, 0) << check.output;
        const std::vector<std::string> original = ServerView(corpus, zone.origin, zone.file);
        EXPECT_FALSE(original.empty());
        EXPECT_EQ(ServerView(out.path(), zone.origin, written), original);
    }
}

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
        EXPECT_EQ(Normalize(corpus, name, "example.com.", out.file(name)), 0);
        ++files;
    }
    EXPECT_GE(files, 210);
    EXPECT_TRUE(recorder.messages().empty());
}

} // namespace
