/*
 * Feeds small zone texts to the zone reader and checks what becomes of their lines: a record of
 * the model, a line kept as text, or a line left out. A test writes its text through the fixture
 * into a temporary file, loads it into a zone and then looks at the records, the kept lines and
 * the zone's serial, default TTL and SOA flag. The load answers how many entries it rejected, or
 * -1 when the file cannot be opened.
 */
#include "model/zone.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

class ZoneReaderTest : public ::testing::Test {
protected:
    // Loads `text` as the zone file of example.com, in file order.
    int Read(const std::string& text, int sort = 0) {
        WriteFile(directory.file("zone.db"), text);
        return zone.LoadFile(directory.file("zone.db"), zone.domain, std::string(), sort);
    }
    CRR& At(int index) {
        CRR* record = ElementAt<CRR>(zone.records, index);
        EXPECT_NE(record, nullptr) << index;
        return *record;
    }
    // Gives one entry per record, such as "host.example.com/a", so a single comparison checks
    // count, order, owner and type.
    std::vector<std::string> Owners() {
        std::vector<std::string> owners;
        for (int i = 0; i < zone.records.GetCount(); ++i)
            owners.push_back(At(i).ownerName + "/" + At(i).GetTypeName());
        return owners;
    }

    TempDir directory;
    CZone zone;
    ZoneReaderTest() { zone.domain = "example.com"; }
};

TEST_F(ZoneReaderTest, OwnersApexAndTheFirstSoa) {
    // The line that starts with a blank takes the owner before it, here the apex. host gets the
    // domain appended, while mail.example.com. ends in a dot and is already complete.
    EXPECT_EQ(Read("@ IN SOA ns hostmaster ( 1 2 3 4 5 )\n"
                   " IN NS ns\n"
                   "host IN A 10.0.0.1\n"
                   "mail.example.com. IN A 10.0.0.2\n"),
              0);
    EXPECT_EQ(Owners(), (std::vector<std::string>{"example.com/soa", "example.com/ns",
                                                  "host.example.com/a", "mail.example.com/a"}));
    EXPECT_EQ(zone.serial, 1u);
    EXPECT_EQ(zone.defaultTtl, 5);
    EXPECT_TRUE(zone.soaSeen);
    EXPECT_EQ(At(2).origin, "example.com");
    EXPECT_EQ(At(0).ttl, 0); // the server's TTL is the zone default
}

TEST_F(ZoneReaderTest, OriginChangesOwnersAndDataNames) {
    EXPECT_EQ(Read("$ORIGIN sub ; a comment\n"
                   "host IN CNAME other\n"
                   "@ IN MX 10 mail.example.com.\n"),
              0);
    EXPECT_EQ(At(0).ownerName, "host.sub.example.com");
    EXPECT_EQ(At(0).data1, "other.sub.example.com");
    // The names were completed with sub.example.com, yet the record's origin stays the zone's
    // domain.
    EXPECT_EQ(At(0).origin, "example.com");
    EXPECT_EQ(At(1).ownerName, "sub.example.com");
}

// A copy of the SOA at the apex, as zone transfers end with it, is left out and
// named; one at another owner is the user's own line and stays.
TEST_F(ZoneReaderTest, SecondSoaIsNotTakenNorCounted) {
    EXPECT_EQ(Read("@ IN SOA ns hm 7 2 3 4 5\n"
                   "www IN A 10.0.0.1\n"
                   "EXAMPLE.com. IN SOA ns2 hm ( 8 2\n 3 4 6 )\n"
                   "sub IN SOA ns2 hm 9 2 3 4 6\n"),
              0);
    ASSERT_EQ(zone.records.GetCount(), 2);
    EXPECT_EQ(zone.serial, 7u);
    EXPECT_EQ(At(0).data1, "ns.example.com");
    ASSERT_EQ(zone.leftOutLines.size(), 1u);
    EXPECT_EQ(zone.leftOutLines[0].lineNumber, 3);
    EXPECT_EQ(zone.leftOutLines[0].reason, ZoneProblem::SecondSoaAtApex);
    // This line is kept without being counted as rejected: the load answered 0.
    ASSERT_EQ(zone.keptLines.size(), 1u);
    EXPECT_EQ(zone.keptLines[0].text, "sub.example.com.\tIN SOA ns2 hm 9 2 3 4 6");
}

TEST_F(ZoneReaderTest, RejectedFirstSoaStillGivesSerialAndDefaultTtl) {
    // The parenthesis is never closed, so the SOA is rejected, but its first and fifth numbers
    // still become serial and default TTL.
    EXPECT_EQ(Read("@ IN SOA ns hm ( 7 2 3 4 5\nhost IN A 10.0.0.1\n"), 1);
    EXPECT_EQ(zone.serial, 7u);
    EXPECT_EQ(zone.defaultTtl, 5);
}

TEST_F(ZoneReaderTest, IncludeWithAnOriginReadsTheFileUnderIt) {
    // The first line has no owner and none before it, so it falls to the origin named on the
    // $INCLUDE line. After the include the outer file is back at its own owner: the last address
    // goes to example.com, not to sub.
    WriteFile(directory.file("other.db"), " IN A 10.0.0.9\n"
                                          "host3 IN A 10.0.0.3\n"
                                          "www IN CNAME host3\n"
                                          "@ IN MX 5 mail\n");
    EXPECT_EQ(Read("$INCLUDE " + directory.file("other.db") +
                   " sub\n"
                   " IN A 10.0.0.4\n"),
              0);
    EXPECT_EQ(Owners(), (std::vector<std::string>{"sub.example.com/a", "host3.sub.example.com/a",
                                                  "www.sub.example.com/cname", "sub.example.com/mx",
                                                  "example.com/a"}));
    EXPECT_EQ(At(2).data1, "host3.sub.example.com");
    EXPECT_EQ(At(3).data1, "mail.sub.example.com");
    EXPECT_EQ(At(1).origin, "example.com");
}

TEST_F(ZoneReaderTest, IncludeNamesAreRelativeToTheCurrentDirectory) {
    WriteFile(directory.file("part.db"), "h IN A 10.0.0.1\n");
    const std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(directory.path().c_str()), 0);
    const int rejected = Read("$INCLUDE part.db\n$INCLUDE missing.db\n");
    // Goes back before the checks, because a failed ASSERT_EQ ends the test at once and would
    // leave the whole process in the temporary directory.
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(rejected, 1); // the include that cannot be opened
    EXPECT_EQ(Owners(), (std::vector<std::string>{"h.example.com/a"}));
    ASSERT_EQ(zone.keptLines.size(), 1u);
    EXPECT_EQ(zone.keptLines[0].text, "$INCLUDE missing.db");
}

TEST_F(ZoneReaderTest, EveryFileReadClearsTheSoaFlag) {
    WriteFile(directory.file("inner.db"), "h IN A 10.0.0.1\n");
    Read("@ IN SOA ns hm 7 2 3 4 5\n$INCLUDE " + directory.file("inner.db") + "\n");
    EXPECT_FALSE(zone.soaSeen);
    // An include that cannot be opened reads nothing and leaves the SOA alone.
    Read("@ IN SOA ns hm 7 2 3 4 5\n$INCLUDE " + directory.file("none.db") +
         "\n@ IN SOA ns hm 8 2 3 4 6\n");
    // The flag survived the failed include, so the SOA with serial 8 was recognised as a second
    // one.
    EXPECT_TRUE(zone.soaSeen);
    EXPECT_EQ(zone.serial, 7u);
    zone.soaSeen = true;
    // Unlike a failed include, a direct load clears the flag even when the file cannot be opened.
    EXPECT_EQ(zone.LoadFile(directory.file("none.db"), zone.domain, "", 0), -1);
    EXPECT_FALSE(zone.soaSeen);
}

TEST_F(ZoneReaderTest, TtlLinesGiveTheServersTtls) {
    EXPECT_EQ(Read("$TTL 1h\n"
                   "@ IN SOA ns hm 1 2 3 4 86400\n"
                   "a IN A 10.0.0.1\n"
                   "b 86400 IN A 10.0.0.2\n"
                   "c IN AAAA ::1\n"
                   "$TTL 1x\n"),
              2);
    EXPECT_EQ(At(0).ttl, 3600);
    EXPECT_EQ(At(1).ttl, 3600);
    EXPECT_EQ(At(2).ttl, 86400);
    EXPECT_FALSE(zone.zeroDefaultTtl);
    ASSERT_EQ(zone.keptLines.size(), 2u);
    // The line had no TTL of its own. The 3600 it got from $TTL is written into it, so its meaning
    // no longer hangs on the directive.
    EXPECT_EQ(zone.keptLines[0].text, "c.example.com.\t3600\tIN AAAA ::1");
    EXPECT_EQ(zone.keptLines[0].lineNumber, 5);
    EXPECT_EQ(zone.keptLines[1].text, "$TTL 1x");
    EXPECT_EQ(zone.keptLines[1].reason, ZoneProblem::BadTtlDirective);
}

TEST_F(ZoneReaderTest, WithoutTtlLinesRecordsFollowTheSoa) {
    Read("@ 3600 IN SOA ns hm 1 2 3 4 86400\n"
         "a IN A 10.0.0.1\n");
    // A server gives "a" the last TTL written, not the SOA minimum.
    EXPECT_EQ(At(1).ttl, 3600);
}

TEST_F(ZoneReaderTest, RejectedRecordsAreKeptWholeUnderTheirOrigin) {
    // The rejected key still hands its owner and its TTL of 300 to the SRV line, and NS and SOA
    // inside the parentheses do not start new records.
    EXPECT_EQ(Read("$ORIGIN sub\n"
                   "key 300 IN DNSKEY 256 3 8 (\n"
                   "   AwEAAa\n"
                   "   NS SOA )\n"
                   "  IN SRV 0 0 80 www\n"
                   "   ; only a comment\n"
                   "www IN A 10.0.0.1\n"),
              2);
    ASSERT_EQ(zone.keptLines.size(), 2u);
    EXPECT_EQ(zone.keptLines[0].text,
              "key.sub.example.com.\t300 IN DNSKEY 256 3 8 (\n   AwEAAa\n   NS SOA )");
    EXPECT_EQ(zone.keptLines[0].origin, "sub.example.com");
    EXPECT_EQ(zone.keptLines[1].text, "key.sub.example.com.\t300  IN SRV 0 0 80 www");
    EXPECT_EQ(Owners(), (std::vector<std::string>{"www.sub.example.com/a"}));
}

TEST_F(ZoneReaderTest, RootOwnersAndTheDefaultOwner) {
    zone.domain = ".";
    // A first line without an owner gets the zone's domain, the same owner as the written dot
    // below it.
    EXPECT_EQ(Read(" IN NS a.root-servers.net.\n"
                   ". IN NS b.root-servers.net.\n"
                   "a.root-servers.net. IN A 198.41.0.4\n"),
              0);
    EXPECT_EQ(At(0).ownerName, "");
    EXPECT_EQ(At(1).ownerName, "");
    EXPECT_EQ(At(2).ownerName, "a.root-servers.net");
}

TEST_F(ZoneReaderTest, UnknownDirectivesAndOwnersWithoutWordsAreCounted) {
    EXPECT_EQ(Read("$GENERATE 1-2 h$ A 10.0.0.$\n$ORIGIN\nh IN A 10.0.0.1\n"), 2);
    EXPECT_EQ(zone.records.GetCount(), 1);
}

TEST_F(ZoneReaderTest, DecimalEscapesInNames) {
    // The file holds \065, decimal 65, which is A; read as octal it would be the digit 5.
    Read("h\\065x IN A 10.0.0.1\n");
    EXPECT_EQ(At(0).ownerName, "hAx.example.com");
}

TEST_F(ZoneReaderTest, LoadSortsAndMarksTheZoneLoaded) {
    const std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(directory.path().c_str()), 0);
    // Neither zone is given a file name: Load forms it from domain and kind, relative to the
    // current directory. The file has the SOA last, and Load sorts it to the front.
    WriteFile("db.example.com.txt", "www IN A 10.0.0.1\n@ IN NS ns\n@ IN SOA ns hm 1 2 3 4 5\n");
    zone.kind = kZonePrimary;
    EXPECT_EQ(zone.Load(), 0);
    CZone secondary;
    secondary.domain = "example.org";
    secondary.kind = kZoneSecondary;
    // A missing file answers -1, yet the zone still counts as loaded, with no records.
    EXPECT_EQ(secondary.Load(), -1);
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(zone.fileName, "db.example.com.txt");
    EXPECT_TRUE(zone.loaded);
    EXPECT_EQ(Owners(),
              (std::vector<std::string>{"example.com/soa", "example.com/ns", "www.example.com/a"}));
    EXPECT_EQ(secondary.fileName, "db.example.org.bak");
    EXPECT_TRUE(secondary.loaded);
    EXPECT_EQ(secondary.records.GetCount(), 0);
}

TEST_F(ZoneReaderTest, IncludesOfThemselvesEndAtTheDepthLimit) {
    // The file includes itself: 16 nested reads each add h once their include returns, and the
    // include in the innermost one is refused, which is the single rejection.
    const int rejected = Read("$INCLUDE " + directory.file("zone.db") + "\nh IN A 10.0.0.1\n");
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(zone.records.GetCount(), 16); // one record per file read
    EXPECT_EQ(zone.keptLines.at(0).reason, ZoneProblem::IncludesTooDeep);
}

TEST_F(ZoneReaderTest, AnExplicitZeroTtlIsKeptAsRead) {
    // A TTL of 0 in a record stands for the zone default, so a written 0 cannot be held there.
    // Only the SOA becomes a record.
    EXPECT_EQ(Read("@ IN SOA ns hm 1 2 3 4 5\nnow 0 IN A 10.0.0.1\n"), 1);
    EXPECT_EQ(zone.records.GetCount(), 1);
    EXPECT_EQ(zone.keptLines.at(0).text, "now.example.com.\t0 IN A 10.0.0.1");
}

// A dot inside a label cannot be held by a name of the model: the records of
// that owner are kept as read, under the owner as written.
TEST_F(ZoneReaderTest, OwnersWithADotInALabelAreKeptAsWritten) {
    // Unescaped, the label would look like two, My and Printer. The second line inherits owner and
    // TTL from the rejected first. The owner stays relative, so the origin must be kept with the
    // text.
    EXPECT_EQ(Read("$ORIGIN sub\n"
                   "My\\.Printer 300 IN TXT \"a\"\n"
                   "  IN A 10.0.0.1\n"
                   "next IN A 10.0.0.2\n"),
              2);
    ASSERT_EQ(zone.keptLines.size(), 2u);
    EXPECT_EQ(zone.keptLines[0].text, "My\\.Printer\t300 IN TXT \"a\"");
    EXPECT_EQ(zone.keptLines[1].text, "My\\.Printer\t300  IN A 10.0.0.1");
    EXPECT_EQ(zone.keptLines[1].origin, "sub.example.com");
    EXPECT_EQ(Owners(), (std::vector<std::string>{"next.sub.example.com/a"}));
}

TEST_F(ZoneReaderTest, AQuoteLeftOpenAtTheLineEndRejectsOnlyItsLine) {
    EXPECT_EQ(Read("t IN TXT \"open\nnext IN A 10.0.0.1\n"), 1);
    EXPECT_EQ(Owners(), (std::vector<std::string>{"next.example.com/a"}));
    EXPECT_EQ(zone.keptLines.at(0).text, "t.example.com.\tIN TXT \"open");
}

} // namespace
