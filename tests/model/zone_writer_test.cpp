/*
 * Checks the exact text that saving a zone writes, and the cases in which a save must leave the
 * file on disk as it was. The fixture holds one zone whose file lies in a temporary directory, a
 * fixed clock, and a recorder for the messages shown. Tests put records straight into the zone's
 * list, call Save, and then compare the file, the result (0 for success, 1 for failure) and the
 * messages. Body cuts off the header, whose file name changes with the directory, so that
 * comparisons can start at the first section.
 */
#include "fixed_clock.h"
#include "model/zone.h"
#include "platform/atomic_file.h"
#include "test_support.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

using testing_support::FixedClock;
using testing_support::MessageRecorder;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr std::time_t k17October1997 = 877089600; // 12:00 UTC

// Must match the writer's block byte for byte, tabs included, because Body searches for it to find
// where the header ends. A change to the writer's wording has to be made here as well.
const char* const kTemplate = ";@\t\t\tIN\tSOA\t<Origin Name>. <Admin EMail>. (\n"
                              ";\t\t\t\t<serial yyyymmddxx>\t; Serial\n"
                              ";\t\t\t\t10800\t; Refresh 3 hours\n"
                              ";\t\t\t\t3600\t; Retry   1 hour\n"
                              ";\t\t\t\t3600000\t; Expire  1000 hours\n"
                              ";\t\t\t\t86400 )\t; Minimum 24 hours\n"
                              ";\n"
                              "; Serial number is date based and must be incremented after each "
                              "modifications.\n"
                              "; All timeout values are in seconds.\n\n";

class ZoneWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The header line names the user, so the variable is fixed to make "by admin" predictable
        // on any machine.
        setenv("USERNAME", "admin", 1);
        zone.domain = "example.com";
        zone.fileName = directory.file("db.example.com.txt");
        zone.loaded = true;
    }
    // An injected fault that a test did not use up would otherwise strike a file operation of a
    // later test.
    void TearDown() override { platform::ResetFileFaultsForTesting(); }
    // The owner is stored as given, so callers pass the full name; shortening "ns.example.com" to
    // "ns" is left to the writer under test.
    CRR& Add(const std::string& owner, int type, const std::string& data1 = std::string()) {
        auto* record = new CRR;
        record->origin = zone.domain;
        record->ownerName = owner;
        record->recordType = type;
        record->data1 = data1;
        record->AttachSorted(&zone.records);
        return *record;
    }
    CRR& AddA(const std::string& owner, const std::string& address) {
        CRR& record = Add(owner, kTypeA);
        record.address = std::make_unique<Address>();
        record.address->SetFromText(address);
        return record;
    }
    // The file after its header lines (up to the template block).
    std::string Body() {
        const std::string text = ReadFile(zone.fileName);
        const std::size_t start = text.find(kTemplate);
        EXPECT_NE(start, std::string::npos);
        return text.substr(start + std::string(kTemplate).size());
    }

    FixedClock clock{k17October1997};
    TempDir directory;
    MessageRecorder recorder;
    CZone zone;
};

TEST_F(ZoneWriterTest, HeaderTemplateAndSections) {
    zone.title = "'Corvane Database' control panel applet";
    CRR& soa = Add("example.com", kTypeSoa, "ns.example.com");
    soa.data2 = "hostmaster.example.com";
    soa.serial = 1997101605;
    zone.serial = 1997101605;
    zone.defaultTtl = 86400;
    Add("example.com", kTypeNs, "ns.example.com");
    Add("example.com", kTypeNs, "ns2.example.com");
    Add("example.com", kTypeMx, "mail.example.com").preference = 10;
    AddA("ns.example.com", "10.0.0.1");
    ASSERT_EQ(zone.Save(), 0);
    const std::string text = ReadFile(zone.fileName);
    EXPECT_EQ(text.substr(0, text.find("; File Created")),
              "; Corvane Version 1.0.0\n; 'Corvane Database' control panel applet output.\n;\n");
    // The clock stands at 12:00 UTC on the 17th, and the header shows 02:00 on the 18th, 14 hours
    // ahead, while the serial in the body is dated the 17th. The header therefore uses local time
    // and the serial does not, and this pair of values would expose a mix-up.
    EXPECT_NE(text.find("; File Created/Modified Sat Oct 18 02:00:00 1997 by admin\n; "
                        "Authoritative data for example.com (file " +
                        zone.fileName + ")\n;\n\n" + kTemplate),
              std::string::npos);
    // An owner is written only when it changes: the SOA stands at "@", the NS and MX records after
    // it leave the column blank, and the address record starts with "ns". The TTL column is
    // missing because no record has a TTL of its own. The serial moves from 1997101605 to 19971017
    // followed by 01.
    EXPECT_EQ(Body(), "@\t\t\tin\tsoa\tns.example.com.\thostmaster.example.com.\t(\n"
                      "\t\t\t\t1997101701\t; Serial number\n"
                      "\t\t\t\t10800\t\t; Refresh\n"
                      "\t\t\t\t3600\t\t; Retry\n"
                      "\t\t\t\t691200\t\t; Expire\n"
                      "\t\t\t\t86400 )\t\t; Minimum\n\n"
                      ";\t\t\tIN\tNS\t<DNS Hostname>.\n\n"
                      "\t\t\tin\tns\tns.example.com.\t\n"
                      "\t\t\tin\tns\tns2.example.com.\t\n"
                      "\n; WARNING, never put a CName in MX records, just A record.\n"
                      ";\t\t\tIN\tMX\t<preference#>\t<MailHost name>.\n\n"
                      "\t\t\tin\tmx\t10\tmail.example.com.\t\n"
                      "\n; Host's descriptions.\n;\n\n"
                      "ns\t\t\tin\ta\t10.0.0.1\t\n");
    // Content under this name would mean that the save left its temporary file behind.
    EXPECT_FALSE(testing_support::ReadFile(zone.fileName + ".tmp").size());
}

TEST_F(ZoneWriterTest, WithoutSoaOrTitle) {
    AddA("host.example.com", "10.0.0.1");
    ASSERT_EQ(zone.Save(), 0);
    const std::string text = ReadFile(zone.fileName);
    EXPECT_EQ(text.find("output."), std::string::npos);
    // The headings for NS and MX records appear even when the zone has none, while the SOA block
    // is left out completely.
    EXPECT_EQ(Body(), ";\t\t\tIN\tNS\t<DNS Hostname>.\n\n"
                      "\n; WARNING, never put a CName in MX records, just A record.\n"
                      ";\t\t\tIN\tMX\t<preference#>\t<MailHost name>.\n\n"
                      "\n; Host's descriptions.\n;\n\n"
                      "host\t\t\tin\ta\t10.0.0.1\t\n");
}

TEST_F(ZoneWriterTest, FailedCreateShowsTheMessageAndKeepsTheOldFile) {
    WriteFile(zone.fileName, "old\n");
    AddA("host.example.com", "10.0.0.1");
    platform::FailFileOperationForTesting(platform::FileOperation::Create, 1, EACCES);
    EXPECT_EQ(zone.Save(), 1);
    ASSERT_EQ(recorder.messages().size(), 1u);
    // The injected EACCES is 13 on Linux, and the message must carry that number.
    EXPECT_EQ(recorder.messages()[0].text,
              "Can't create file \"" + zone.fileName + "\", error : 13 !");
    EXPECT_EQ(ReadFile(zone.fileName), "old\n");
}

TEST_F(ZoneWriterTest, FailedReplaceIsReportedAndKeepsTheOldFile) {
    WriteFile(zone.fileName, "old\n");
    AddA("host.example.com", "10.0.0.1");
    // The rename is the last step that puts the new content in place, so a failure there still has
    // to leave the old file whole.
    platform::FailFileOperationForTesting(platform::FileOperation::Rename, 1, EXDEV);
    EXPECT_EQ(zone.Save(), 1);
    EXPECT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(ReadFile(zone.fileName), "old\n");
}

// A zone file that exists but cannot be read loads as an empty zone; saving
// that must not replace the user's records. A FIFO stands for such a file
// here, because the tests may run as root, who reads a file of any mode.
TEST_F(ZoneWriterTest, FileThatCouldNotBeReadIsNeverReplaced) {
    ASSERT_EQ(::mkfifo(zone.fileName.c_str(), 0600), 0);
    zone.kind = kZonePrimary;
    EXPECT_EQ(zone.Load(), -1);
    EXPECT_TRUE(zone.loaded);
    AddA("host.example.com", "10.0.0.1");
    EXPECT_EQ(zone.Save(), 1);
    // One message in all means that the failed Load showed nothing itself; the only complaint
    // comes from the save. The 13 in it is not injected here: the refusal is reported like a
    // denied create.
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text,
              "Can't create file \"" + zone.fileName + "\", error : 13 !");
    EXPECT_TRUE(std::filesystem::is_fifo(zone.fileName));

    // A missing file is an empty zone that saving creates.
    std::filesystem::remove(zone.fileName);
    // Load gives -1 for a missing file just as for an unreadable one, so the result alone does not
    // decide whether a save is allowed. This second Load also has to lift the refusal left by the
    // first, or the save below would fail.
    EXPECT_EQ(zone.Load(), -1);
    EXPECT_EQ(zone.Save(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(zone.fileName));
}

// A read error is no end of file: what was read before it is not the zone.
// Reading /proc/self/mem from its start fails with EIO.
TEST_F(ZoneWriterTest, FileThatStopsAtAReadErrorIsNeverReplaced) {
    zone.fileName = "/proc/self/mem";
    zone.kind = kZonePrimary;
    EXPECT_EQ(zone.Load(), -1);
    // This flag, not the result of Load, records that the content is incomplete.
    EXPECT_TRUE(zone.unreadable);
    AddA("host.example.com", "10.0.0.1");
    EXPECT_EQ(zone.Save(), 1);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, "Can't create file \"/proc/self/mem\", error : 13 !");
}

TEST_F(ZoneWriterTest, AnSoaWithItsOwnTtlMakesEveryTtlExplicit) {
    CRR& soa = Add("example.com", kTypeSoa, "ns.example.com");
    soa.data2 = "hm.example.com";
    // In a zone file a record without a TTL can take the last one stated, which would be the SOA's
    // 3600. The default of 86400 therefore has to be written out on the address record, although
    // its own ttl field is unset.
    soa.ttl = 3600;
    soa.minimum = 86400;
    zone.defaultTtl = 86400;
    AddA("a.example.com", "10.0.0.1");
    ASSERT_EQ(zone.Save(), 0);
    EXPECT_NE(Body().find("a\t\t86400\tin\ta\t10.0.0.1\t\n"), std::string::npos);
}

TEST_F(ZoneWriterTest, KeptLinesFollowUnderTheirOrigin) {
    zone.keptLines.push_back(
        {"example.com", "$TTL 3600", "f", 1, ZoneProblem::UnknownDirective, {}});
    zone.keptLines.push_back({"sub.example.com",
                              "x.sub.example.com.\t3600 IN AAAA ::1",
                              "f",
                              2,
                              ZoneProblem::UnknownType,
                              {}});
    // An empty origin stands for the root and is written as "$ORIGIN .". The first kept line needs
    // no $ORIGIN, since example.com is already in force.
    zone.keptLines.push_back({"", "y.\t3600 IN AAAA ::2", "f", 3, ZoneProblem::UnknownType, {}});
    ASSERT_EQ(zone.Save(), 0);
    const std::string body = Body();
    EXPECT_EQ(body.substr(body.find("; Host's descriptions.")),
              "; Host's descriptions.\n;\n\n"
              "\n; Lines kept as read.\n"
              "$TTL 3600\n"
              "$ORIGIN sub.example.com.\n"
              "x.sub.example.com.\t3600 IN AAAA ::1\n"
              "$ORIGIN .\n"
              "y.\t3600 IN AAAA ::2\n");
}

// A record of a large zone, the same for the same number: owners repeat in
// runs, and records 30000 to 69999 have no text form (a run longer than two
// pieces the writer formats on their own), after which the owner before them
// goes on.
std::unique_ptr<CRR> LargeZoneRecord(int number) {
    static const int kTypes[] = {kTypeA, kTypeHinfo, kTypeMx, kTypeTxt, kTypeNsapPtr, kTypeSa};
    auto record = std::make_unique<CRR>();
    record->origin = "example.com";
    const bool silent = number >= 30000 && number < 70000;
    // Owners come in runs of three, and the second formula continues the run across the silent
    // stretch: 29999 / 3 and (70000 - 40001) / 3 both give 9999. Record 70000 must therefore leave
    // its owner blank, although silent records with other owners lie between.
    const int owner = number < 30000 ? number / 3 : (number - 40001) / 3;
    record->ownerName = owner % 7 == 0   ? "example.com"
                        : owner % 5 == 0 ? "h" + std::to_string(owner) + ".example.org"
                                         : "h" + std::to_string(owner) + ".example.com";
    record->recordType = silent ? kTypeSa : kTypes[number % 6];
    record->ttl = number % 4 == 0 ? 3600 : 0;
    record->preference = number % 100;
    record->data1 = number % 2 == 0 ? "mail.example.com" : "a text";
    record->data2 = "UNIX";
    record->address = std::make_unique<Address>();
    record->address->SetValue(static_cast<std::uint32_t>(number));
    return record;
}

TEST_F(ZoneWriterTest, ALargeZoneIsItsRecordsWrittenOneAfterAnother) {
    constexpr int kCount = 100000;
    std::string expected = ";\t\t\tIN\tNS\t<DNS Hostname>.\n\n"
                           "\n; WARNING, never put a CName in MX records, just A record.\n"
                           ";\t\t\tIN\tMX\t<preference#>\t<MailHost name>.\n\n"
                           "\n; Host's descriptions.\n;\n\n";
    // A string of one NUL equals no real owner, not even an empty one, so the first record is sure
    // to write its name.
    std::string previousOwner(1, '\0');
    for (int i = 0; i < kCount; ++i) {
        // Each record is built twice from its number, one for the zone to hold and one to write
        // directly. Attaching without sorting keeps the zone's order equal to that of the expected
        // text.
        LargeZoneRecord(i).release()->Attach(&zone.records, 1);
        LargeZoneRecord(i)->Write(expected, previousOwner, zone.serial, zone.defaultTtl, true);
    }
    ASSERT_EQ(zone.Save(), 0);
    // Compared as a plain condition, so a failure does not print two texts of many thousands of
    // lines.
    EXPECT_TRUE(Body() == expected);
}

TEST_F(ZoneWriterTest, AZoneWithoutFileWritesNothing) {
    zone.fileName.clear();
    zone.kind = kZoneStub;
    EXPECT_EQ(zone.Save(), 0);
    EXPECT_TRUE(recorder.messages().empty());
    // An empty file name with the temporary suffix added would give ".tmp" in the working
    // directory.
    EXPECT_FALSE(std::filesystem::exists(".tmp"));
}

} // namespace
