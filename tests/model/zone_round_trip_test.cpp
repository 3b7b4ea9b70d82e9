// A zone written by the writer reads back into the same records, writes the
// same text again, and loads in the real server.
#include "model/zone.h"
#include "platform/clock.h"
#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;

// 877089600 is 10151 and a half days of 86400 seconds, so 12:00 UTC on that day. The SOA serial
// used below is dated the 16th, so a save under this clock has to move it to a new day.
constexpr std::time_t k17October1997 = 877089600;

class ZoneRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetClockForTesting(k17October1997);
        zone.domain = "example.com";
        zone.fileName = directory.file("db.example.com.txt");
    }
    // The clock is set through a free function and not held by the fixture, so it is cleared here;
    // otherwise tests that run later could still see this date.
    void TearDown() override { platform::SetClockForTesting(std::nullopt); }

    // Puts a new record into the zone's sorted list, which holds it from then on, and returns it
    // for the caller to fill in further. Origin and owner must be set before QualifyOwner turns a
    // relative name into a full one. What a caller sets through the returned reference, such as
    // preference or ttl, comes only after the record has been attached.
    CRR& Add(const std::string& owner, int type, const std::string& data1 = "",
             const std::string& data2 = "") {
        auto* record = new CRR;
        record->origin = zone.domain;
        record->ownerName = owner;
        record->QualifyOwner();
        record->recordType = type;
        record->data1 = data1;
        record->data2 = data2;
        record->AttachSorted(&zone.records);
        return *record;
    }
    // A text that does not parse as an address fails here, rather than later as an unexplained
    // difference between the zones.
    CRR& AddWithAddress(const std::string& owner, int type, const std::string& address) {
        CRR& record = Add(owner, type);
        record.address = std::make_unique<Address>();
        EXPECT_TRUE(record.address->SetFromText(address));
        return record;
    }
    // The serial and the minimum TTL are repeated in the zone's own fields, because a record is
    // written with the zone's serial and default TTL handed in from outside.
    void AddSoa() {
        CRR& soa = Add("@", kTypeSoa, "ns.example.com", "hostmaster.example.com");
        soa.serial = 1997101605;
        soa.minimum = 3600;
        zone.serial = 1997101605;
        zone.defaultTtl = 3600;
    }

    TempDir directory;
    CZone zone;
};

// Every field a record holds, the serial aside (the serial rule changes it).
std::string Fields(const CRR& record) {
    // The bars keep a value that slips from one field into the next visible as a difference, and
    // "-" keeps a lost address apart from 0.0.0.0. The address is compared by its value, so a
    // spelling such as "010.1" does not have to survive the round trip.
    return record.ownerName + "|" + std::to_string(record.ttl) + "|" +
           std::to_string(record.recordClass) + "|" + std::to_string(record.recordType) + "|" +
           (record.address ? DottedForm(record.address->GetValue()) : "-") + "|" + record.data1 +
           "|" + record.data2 + "|" + std::to_string(record.preference) + "|" +
           std::to_string(record.refresh) + "|" + std::to_string(record.retry) + "|" +
           std::to_string(record.expire) + "|" + std::to_string(record.minimum);
}

// The lines are sorted so that two zones compare by the records they hold and not by the order of
// their lists; duplicates stay in and count.
std::vector<std::string> AllFields(const CZone& zone) {
    std::vector<std::string> fields;
    for (int i = 0; i < zone.records.GetCount(); ++i)
        fields.push_back(Fields(*ElementAt<CRR>(zone.records, i)));
    std::sort(fields.begin(), fields.end());
    return fields;
}

// Cuts from the start of the date line up to its line end, which stays as an empty line. The text
// must have that line: without it find gives npos, and the second substr throws std::out_of_range.
std::string WithoutDateLine(const std::string& text) {
    const std::size_t start = text.find("; File Created/Modified");
    return text.substr(0, start) + text.substr(text.find('\n', start));
}

TEST_F(ZoneRoundTripTest, EveryWritableTypeReadsBackTheSame) {
    AddSoa();
    Add("@", kTypeNs, "ns.example.com");
    Add("@", kTypeMx, "mail.example.com").preference = 10;
    AddWithAddress("ns", kTypeA, "010.1").ttl = 7200;
    Add("mb", kTypeMb, "host.example.com");
    Add("md", kTypeMd, "host.example.com");
    Add("mf", kTypeMf, "host.example.com");
    Add("mg", kTypeMg, "host.example.com");
    Add("mr", kTypeMr, "host.example.com");
    // Quotes and a backslash inside the text: written between quotes without escapes, it would end
    // just before PC.
    Add("hinfo", kTypeHinfo, "IBM \"PC\" \\ 1", "WIN32");
    Add("cname", kTypeCname, "other.example.org");
    Add("null", kTypeNull, "raw \"data\"");
    CRR& wks = AddWithAddress("wks", kTypeWks, "10.0.0.2");
    wks.data1 = "tcp";
    wks.data2 = "ftp smtp";
    Add("ptr", kTypePtr, "target.example.com");
    Add("minfo", kTypeMinfo, "admin.example.com", "errors.example.com");
    // A semicolon starts a comment in a zone file, so this text would be cut off after "semi" if
    // it were written bare; the control byte and the tab have to come back too.
    Add("txt", kTypeTxt, std::string("semi;colon \x01 tab\t end"));
    Add("rp", kTypeRp, "admin.example.com", "info.example.com");
    Add("afsdb", kTypeAfsdb, "afs.example.com").preference = 1;
    Add("x25", kTypeX25, "311061700956");
    Add("isdn", kTypeIsdn, "150862028003217", "004");
    // Written without quotes, this single value would read back as two, "has" and "blank", the
    // second landing in data2.
    Add("isdn2", kTypeIsdn, "has blank");
    Add("rt", kTypeRt, "relay.example.com").preference = 20;
    Add("nsap", kTypeNsap, "0x47000580005a0000000001e133ffffff00016100");
    Add("nsapptr", kTypeNsapPtr, "target.example.com");
    Add("px", kTypePx, "map822.example.com", "mapx400.example.com").preference = 5;
    Add("uinfo", kTypeUinfo, "info.example.com");
    Add("uid", kTypeUid).preference = 100;
    Add("gid", kTypeGid).preference = 200;
    Add("unspec", kTypeUnspec, "opaque");
    Add("loc", kTypeLoc, "52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 10000m 10m");
    Add("sa", kTypeSa);
    Add("abcdefghijklmnopqrstu", kTypeTxt, "long owner").ttl = 60;
    // The final dot marks an absolute name. It lies outside example.com, so the file has to carry
    // it in full or it would read back under the origin.
    Add("outside.example.net.", kTypeTxt, "foreign owner");
    Add("odd\\ name", kTypeTxt, "x");

    ASSERT_EQ(zone.Save(), 0);
    const std::string first = ReadFile(zone.fileName);
    // The serial line is part of this comparison, so a second save at the same time must write the
    // same serial and not count it up again.
    ASSERT_EQ(zone.Save(), 0);
    EXPECT_EQ(WithoutDateLine(ReadFile(zone.fileName)), WithoutDateLine(first));

    CZone reread;
    reread.domain = zone.domain;
    EXPECT_EQ(reread.LoadFile(zone.fileName, reread.domain, "", 1), 0);
    // The saved serial 1997101605 belongs to the 16th; on the 17th it starts again as 19971017
    // followed by 01.
    EXPECT_EQ(reread.serial, 1997101701u);
    // The sa record has no text form and cannot come back, so the expected list has to lose a
    // record before the comparison. The filter looks for 28 between two bars anywhere in the
    // joined text, so no other record here may have that number as its ttl, preference or the
    // like.
    std::vector<std::string> expected = AllFields(zone);
    expected.erase(
        std::remove_if(expected.begin(), expected.end(),
                       [](const std::string& f) { return f.find("|28|") != std::string::npos; }),
        expected.end());
    EXPECT_EQ(AllFields(reread), expected);
}

TEST_F(ZoneRoundTripTest, AWrittenZoneLoadsInTheRealServer) {
    // The exit status of command -v tells whether the tool is on the path, so a machine without it
    // skips the test instead of failing it.
    if (std::system("command -v named-checkzone >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "named-checkzone is not installed";
    AddSoa();
    Add("@", kTypeNs, "ns.example.com");
    Add("@", kTypeMx, "mail.example.com").preference = 10;
    AddWithAddress("ns", kTypeA, "10.0.0.1");
    AddWithAddress("mail", kTypeA, "0x0A.0.0.2");
    Add("www", kTypeCname, "ns.example.com");
    Add("txt", kTypeTxt, "a \"quoted\" text");
    Add("hinfo", kTypeHinfo, "IBM-PC", "WIN32");
    Add("abcdefghijklmnopqrst", kTypeTxt, "long owner").ttl = 60;
    Add("rp", kTypeRp, "admin.example.com", "txt.example.com");
    Add("afsdb", kTypeAfsdb, "ns.example.com").preference = 1;
    Add("rt", kTypeRt, "ns.example.com").preference = 20;
    Add("loc", kTypeLoc, "52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 10000m 10m");
    // Kept lines are written after the records, so this directive changes no TTL above it; the
    // server still has to accept it in that place.
    zone.keptLines.push_back(
        {"example.com", "$TTL 600", "f", 1, ZoneProblem::UnknownDirective, {}});
    zone.keptLines.push_back({"sub.example.com",
                              "v6.sub.example.com.\t600 IN AAAA ::1",
                              "f",
                              2,
                              ZoneProblem::UnknownType,
                              {}});
    ASSERT_EQ(zone.Save(), 0);
    // With -i local only host names inside the zone are checked, so the result does not hang on
    // names elsewhere. The targets ns and mail have address records above for that check.
    const auto result = RunCommand("named-checkzone -i local example.com " + zone.fileName);
    EXPECT_EQ(result.status, 0) << result.output << ReadFile(zone.fileName);
}

// Lines the reader does not take come back from the written file unchanged,
// and the records around them keep the TTLs the file gave them.
TEST_F(ZoneRoundTripTest, KeptLinesSurviveWritingAndReadingAgain) {
    testing_support::WriteFile(zone.fileName, "$TTL 1h\n"
                                              "@ IN SOA ns hm ( 1997101605 3h 1h 1w 1d )\n"
                                              "  IN NS ns\n"
                                              "$ORIGIN sub\n"
                                              "v6 IN AAAA ::1\n"
                                              "  IN SRV 0 0 80 ( www\n"
                                              "  )\n"
                                              "www IN A 10.0.0.1\n");
    // The result counts what the reader did not take: the AAAA record and the SRV record, which is
    // one entry although it spans two lines.
    EXPECT_EQ(zone.LoadFile(zone.fileName, zone.domain, "", 1), 2);
    ASSERT_EQ(zone.Save(), 0);
    const std::string first = ReadFile(zone.fileName);
    // Kept text is completed with what it took from its surroundings: the relative origin becomes
    // sub.example.com., the SRV line with its blank owner gets the name of the line before, and
    // both get 3600 from $TTL 1h. Without this they would mean something else in their new place.
    EXPECT_NE(first.find("$ORIGIN sub.example.com.\nv6.sub.example.com.\t3600\tIN AAAA "
                         "::1\nv6.sub.example.com.\t3600  IN SRV 0 0 80 ( www\n  )\n"),
              std::string::npos)
        << first;

    CZone again;
    again.domain = zone.domain;
    again.fileName = directory.file("again.db");
    EXPECT_EQ(again.LoadFile(zone.fileName, again.domain, "", 1), 2);
    EXPECT_EQ(AllFields(again), AllFields(zone));
    // This must stop the test on a difference, as the loop indexes both lists by the size of one.
    ASSERT_EQ(again.keptLines.size(), zone.keptLines.size());
    for (std::size_t i = 0; i < zone.keptLines.size(); ++i) {
        EXPECT_EQ(again.keptLines[i].text, zone.keptLines[i].text);
        EXPECT_EQ(again.keptLines[i].origin, zone.keptLines[i].origin);
    }
    // No record in the input has a TTL of its own, so this one comes from $TTL 1h, which is 3600.
    // The SOA minimum of 1d would have given 86400.
    EXPECT_EQ(ElementAt<CRR>(again.records, 1)->ttl, 3600);
}

// "@" written as an owner is the origin: a first label "@" must come back
// escaped, not as the origin.
TEST_F(ZoneRoundTripTest, AnOwnerLabelAtSignIsNotTheOrigin) {
    // The file text is \@ in the first line and @ in the second. Written back without the
    // backslash, both addresses would belong to example.com and the field lists would differ.
    testing_support::WriteFile(zone.fileName, "\\@ IN A 10.0.0.1\n@ IN A 10.0.0.2\n");
    ASSERT_EQ(zone.LoadFile(zone.fileName, zone.domain, "", 1), 0);
    ASSERT_EQ(zone.Save(), 0);
    CZone again;
    again.domain = zone.domain;
    EXPECT_EQ(again.LoadFile(zone.fileName, again.domain, "", 1), 0);
    EXPECT_EQ(AllFields(again), AllFields(zone)) << ReadFile(zone.fileName);
}

// A name the reader takes whole only before the origin is added would be
// written longer than a word: its line is rejected, and kept.
TEST_F(ZoneRoundTripTest, NamesLongerThanAWordAreKept) {
    const std::string a(300, 'a');
    const std::string b(300, 'b');
    testing_support::WriteFile(zone.fileName, "$ORIGIN " + a + "\n" + b + " IN A 10.0.0.1\n" +
                                                  "c IN CNAME " + b + "\n$ORIGIN " + b +
                                                  "\nok IN A 10.0.0.2\n");
    // The origin a.example.com has 300 + 12 = 312 characters and is taken. Putting b in front
    // gives 300 + 1 + 312 = 613, which is too long for the owner, the CNAME target and the second
    // $ORIGIN, hence 3. The last record is accepted under the origin still in force, the first
    // one.
    EXPECT_EQ(zone.LoadFile(zone.fileName, zone.domain, "", 1), 3);
    ASSERT_EQ(zone.Save(), 0);
    CZone again;
    again.domain = zone.domain;
    EXPECT_EQ(again.LoadFile(zone.fileName, again.domain, "", 1), 3);
    EXPECT_EQ(AllFields(again), AllFields(zone));
    ASSERT_EQ(again.keptLines.size(), zone.keptLines.size());
    for (std::size_t i = 0; i < zone.keptLines.size(); ++i)
        EXPECT_EQ(again.keptLines[i].text, zone.keptLines[i].text);
}

// A kept line ending in a backslash, which escapes the line end after it, is
// written so that the next kept line stays a line of its own: the written file
// reads back to the same kept lines and writes the same text again.
struct EscapeAtEnd {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits or underscores.
    const char* name;
    std::string zone;
    std::string include; // a file the zone includes first, when not empty
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside the
// struct; failures then show the case name instead of raw bytes.
void PrintTo(const EscapeAtEnd& c, std::ostream* out) {
    *out << c.name;
}

class KeptLineEndingInAnEscape : public ::testing::TestWithParam<EscapeAtEnd> {
protected:
    void SetUp() override { platform::SetClockForTesting(k17October1997); }
    void TearDown() override { platform::SetClockForTesting(std::nullopt); }

    // Reads `from` into a zone that writes `zone.db`, and writes it.
    std::unique_ptr<CZone> ReadAndWrite(const std::string& from) const {
        auto zone = std::make_unique<CZone>();
        zone->domain = "example.com";
        zone->fileName = directory.file("zone.db");
        // The result is not checked, because the inputs hold lines that are meant to be rejected;
        // only the save has to succeed.
        zone->LoadFile(from, zone->domain, "", 1);
        EXPECT_EQ(zone->Save(), 0);
        return zone;
    }

    TempDir directory;
};

TEST_P(KeptLineEndingInAnEscape, StaysApartFromTheNextKeptLine) {
    std::string zone = GetParam().zone;
    // The path of the temporary directory is known only at run time, so the $INCLUDE line is put
    // in front here and not in the case table.
    if (!GetParam().include.empty()) {
        testing_support::WriteFile(directory.file("inc.db"), GetParam().include);
        zone = "$INCLUDE " + directory.file("inc.db") + "\n" + zone;
    }
    testing_support::WriteFile(directory.file("input.db"), zone);
    const auto first = ReadAndWrite(directory.file("input.db"));
    // Must be read before the second call, which loads zone.db and then writes over it.
    const std::string written = ReadFile(directory.file("zone.db"));
    const auto second = ReadAndWrite(directory.file("zone.db"));
    ASSERT_EQ(second->keptLines.size(), first->keptLines.size()) << written;
    for (std::size_t i = 0; i < first->keptLines.size(); ++i)
        EXPECT_EQ(second->keptLines[i].text, first->keptLines[i].text);
    EXPECT_EQ(WithoutDateLine(ReadFile(directory.file("zone.db"))), WithoutDateLine(written));
}

// The second case contains a NUL, so its string is built with an explicit length of 16; a plain
// literal would end after TXT. The lambda names the tests after the cases, which would otherwise
// be numbered.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptLineEndingInAnEscape,
    ::testing::Values(
        EscapeAtEnd{"EscapedLineEndInQuotes",
                    "t IN TXT \"a\\\n\nnext IN A 10.0.0.1\nu IN TXT \"b\n", ""},
        EscapeAtEnd{"EscapedLineEndsOfTwoRecords", std::string(" \"\\\n\n TXT \0 \\\n\n$", 16), ""},
        EscapeAtEnd{"EscapedCarriageReturn", "t IN TXT \"a\\\r\r\nu IN TXT \"b\n", ""},
        EscapeAtEnd{"CarriageReturnBeforeAnInnerLineEnd",
                    "t IN FOO ( a\\\r\r\n b\r\r\r\n )\nu IN TXT \"b\n", ""},
        EscapeAtEnd{"IncludeEndingInABackslash", "u IN TXT \"b\n", "t IN TXT \"a\\"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
