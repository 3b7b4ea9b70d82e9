// Forms of real zone files that a rewrite must not change the meaning of:
// each fixture loads in BIND 9, and after our reader and writer it loads again
// with the same records; a second rewrite writes the same file.
#include "model/zone.h"
#include "platform/clock.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::ServerView;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr std::time_t k17October1997 = 877089600;

const std::string kApex = "@ IN SOA ns hostmaster ( 2024010101 7200 3600 1209600 3600 )\n"
                          "  IN NS ns\n"
                          "ns IN A 192.0.2.1\n";

struct MeaningCase {
    const char* name;
    std::string zone;
    std::size_t keptLines; // lines that reach the file as read
    std::size_t leftOut;   // lines read and left out
};

void PrintTo(const MeaningCase& c, std::ostream* out) {
    *out << c.name;
}

// The file without the lines each save changes: its date, its name and the
// serial.
std::string WithoutDateAndSerial(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (line.find("; File Created/Modified") == std::string::npos &&
            line.find("; Authoritative data for") == std::string::npos &&
            line.find("; Serial number") == std::string::npos)
            kept += line + "\n";
    }
    return kept;
}

class ZoneMeaning : public ::testing::TestWithParam<MeaningCase> {
protected:
    void SetUp() override { platform::SetClockForTesting(k17October1997); }
    void TearDown() override { platform::SetClockForTesting(std::nullopt); }

    // Reads `from` as the zone example.com and writes it to `to`.
    std::unique_ptr<CZone> Rewrite(const std::string& from, const std::string& to) const {
        auto zone = std::make_unique<CZone>();
        zone->domain = "example.com";
        zone->fileName = directory.file(to);
        zone->LoadFile(directory.file(from), zone->domain, "", 1);
        EXPECT_EQ(zone->Save(), 0);
        return zone;
    }

    TempDir directory;
};

TEST_P(ZoneMeaning, ARewriteMeansTheSameToTheServer) {
    if (!testing_support::HaveZoneTools())
        GTEST_SKIP() << "named-checkzone and named-compilezone are not installed";
    WriteFile(directory.file("in.db"), GetParam().zone);
    const auto before = ServerView(directory.path(), "example.com.", "in.db");
    ASSERT_FALSE(before.empty()) << "BIND 9 does not load the fixture";

    const auto zone = Rewrite("in.db", "out.db");
    EXPECT_EQ(zone->keptLines.size(), GetParam().keptLines);
    EXPECT_EQ(zone->leftOutLines.size(), GetParam().leftOut);
    const auto check =
        RunCommand("named-checkzone -i local example.com " + directory.file("out.db") + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.output << ReadFile(directory.file("out.db"));
    EXPECT_EQ(ServerView(directory.path(), "example.com.", "out.db"), before)
        << ReadFile(directory.file("out.db"));

    Rewrite("out.db", "again.db");
    EXPECT_EQ(WithoutDateAndSerial(ReadFile(directory.file("again.db"))),
              WithoutDateAndSerial(ReadFile(directory.file("out.db"))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneMeaning,
    ::testing::Values(
        // Two strings of one TXT record: the record holds one, so the line is
        // kept whole, parentheses and all.
        MeaningCase{"TxtStringsOverLines",
                    kApex + "long IN TXT (\n \"first part\"\n \"second\" ) ; two strings\n"
                            "after IN A 192.0.2.4\n",
                    1, 0},
        MeaningCase{"NameAndAddressInParentheses",
                    kApex + "sub IN NS ( ns.sub )\nns.sub IN A 192.0.2.5\n"
                            "a2 IN A ( 192.0.2.9 )\n",
                    0, 0},
        MeaningCase{"MxAndCnameOverLines",
                    kApex + "@ IN MX ( 10 ; preference\n mail )\nmail IN A 192.0.2.6\n"
                            "c IN CNAME (\n mail\n )\n",
                    0, 0},
        MeaningCase{"SoaOpenedBeforeTheMailbox",
                    "@ 3600 IN SOA ns.example.com. (\n hostmaster.example.com. 2024010101 7200\n"
                    " 3600 1209600 3600 )\n  IN NS ns\nns IN A 192.0.2.1\n",
                    0, 0},
        // Zone transfers and digests end with the SOA again.
        MeaningCase{"SoaRepeatedAtTheEnd",
                    kApex + "www IN A 192.0.2.7\n"
                            "@ IN SOA ns hostmaster ( 2024010101 7200 3600 1209600 3600 )\n",
                    0, 1},
        // A catalog zone: every record served with TTL 0, one with its own.
        MeaningCase{"TtlZero",
                    "$TTL 0\n" + kApex +
                        "version IN TXT \"2\"\nx 3600 IN A 192.0.2.8\ny 0 IN A 192.0.2.9\n",
                    1, 0},
        MeaningCase{"QuotedParentheses", kApex + "t IN TXT \"(not a group\"\n", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoneMeaningReader, ParenthesesGroupAndQuotesKeepThem) {
    CZone zone;
    zone.domain = "example.com";
    TempDir directory;
    WriteFile(directory.file("in.db"), kApex + "sub IN NS ( ns.sub )\n"
                                               "t IN TXT \"(x)\"\n"
                                               "m IN MX (\n 10 mail ) ; after\n"
                                               "stray IN A 192.0.2.1 )\n"
                                               "open IN A ( 192.0.2.2\n");
    EXPECT_EQ(zone.LoadFile(directory.file("in.db"), zone.domain, "", 0), 2);
    ASSERT_EQ(zone.records.GetCount(), 6);
    EXPECT_EQ(ElementAt<CRR>(zone.records, 3)->data1, "ns.sub.example.com");
    EXPECT_EQ(ElementAt<CRR>(zone.records, 4)->data1, "(x)");
    EXPECT_EQ(ElementAt<CRR>(zone.records, 5)->preference, 10);
    EXPECT_EQ(ElementAt<CRR>(zone.records, 5)->data1, "mail.example.com");
    ASSERT_EQ(zone.keptLines.size(), 2u);
    EXPECT_EQ(zone.keptLines[0].reason, ZoneProblem::UnbalancedParentheses);
    EXPECT_EQ(zone.keptLines[0].lineNumber, 8);
    EXPECT_EQ(zone.keptLines[1].lineNumber, 9);
}

// A dotted serial (1.1) is two numbers to us: every field after it would
// shift, so the record is not taken and no save writes the zone.
TEST(ZoneMeaningReader, AnSoaThatDoesNotReadWholeLeavesTheFile) {
    TempDir directory;
    for (const std::string soa : {"@ IN SOA ns hm ( 1.1 10800 3600 3600000 86400 )\n"
                                  "  IN NS ns\nns IN A 192.0.2.1\n",
                                  "@ IN SOA ns hm 1 2 3 4 5x\n  IN NS ns\n"}) {
        SCOPED_TRACE(soa);
        WriteFile(directory.file("db"), soa);
        CZone zone;
        zone.domain = "example.com";
        zone.fileName = directory.file("db");
        zone.Load();
        EXPECT_TRUE(zone.soaNotReadWhole);
        testing_support::MessageRecorder recorder;
        EXPECT_EQ(zone.Save(), 0);
        EXPECT_EQ(ReadFile(directory.file("db")), soa);
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_NE(recorder.messages()[0].text.find("was not read whole"), std::string::npos);
    }
    // An SOA read whole but kept for its TTL of 0 is no such record.
    WriteFile(directory.file("db"), "@ 0 IN SOA ns hm 1 2 3 4 5\n  IN NS ns\n");
    CZone zone;
    zone.domain = "example.com";
    zone.fileName = directory.file("db");
    zone.Load();
    EXPECT_EQ(zone.keptLines.size(), 1u);
    EXPECT_FALSE(zone.soaNotReadWhole);
}

} // namespace
