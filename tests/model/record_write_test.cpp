/*
 * Writes records as zone file lines into a string and compares the exact text, tabs included. The
 * fixture's previousOwner is passed to each Write, which leaves out an owner equal to the one
 * before it, so the order of writes within a test matters. The clock is fixed because a new SOA
 * serial is taken from the date.
 */
#include "model/record.h"
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr std::time_t k17October1997 = 877089600; // 12:00 UTC

class RecordWriteTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetClockForTesting(k17October1997); }
    void TearDown() override { platform::SetClockForTesting(std::nullopt); }

    std::unique_ptr<CRR> Make(const std::string& owner, int type) {
        auto record = std::make_unique<CRR>();
        record->origin = "example.com";
        record->ownerName = owner;
        record->recordType = type;
        return record;
    }
    std::string Write(CRR& record, std::uint32_t loadedSerial = 0, std::int32_t defaultTtl = 0) {
        std::string out;
        record.Write(out, previousOwner, loadedSerial, defaultTtl);
        return out;
    }
    std::unique_ptr<CRR> MakeA(const std::string& owner, const std::string& address) {
        auto record = Make(owner, kTypeA);
        record->address = std::make_unique<Address>();
        record->address->SetFromText(address);
        return record;
    }
    std::string previousOwner;
};

TEST_F(RecordWriteTest, OwnerTabsTtlAndTheSameOwnerAgain) {
    auto first = MakeA("host.example.com", "10.0.0.1");
    auto second = MakeA("HOST.example.com", "10.0.0.2");
    second->ttl = 3600;
    // The owner fills two tab stops and the TTL a third. HOST repeats host regardless of case and
    // is left out, while its tabs remain. The apex TTL equals the default of 86400 passed in, so
    // its column stays empty.
    EXPECT_EQ(Write(*first), "host\t\t\tin\ta\t10.0.0.1\t\n");
    EXPECT_EQ(Write(*second, 0, 86400), "\t\t3600\tin\ta\t10.0.0.2\t\n");
    auto apex = Make("example.com", kTypeNs);
    apex->data1 = "ns.example.com";
    apex->ttl = 86400;
    EXPECT_EQ(Write(*apex, 0, 86400), "@\t\t\tin\tns\tns.example.com.\t\n");
}

TEST_F(RecordWriteTest, LongOwnersKeepATabBeforeTheTtl) {
    auto record = MakeA("abcdefghijklmnopq.example.com", "10.0.0.1");
    record->ttl = 3600;
    // Seventeen letters pass the two tab stops of sixteen columns, so a single tab separates the
    // TTL. Ten letters reach the second stop with one tab, and the next tab stands for the empty
    // TTL.
    EXPECT_EQ(Write(*record), "abcdefghijklmnopq\t3600\tin\ta\t10.0.0.1\t\n");
    auto middle = MakeA("abcdefghij.example.com", "10.0.0.1");
    EXPECT_EQ(Write(*middle), "abcdefghij\t\tin\ta\t10.0.0.1\t\n");
}

TEST_F(RecordWriteTest, ForeignOwnersAndDottedNamesAreWrittenAbsolute) {
    auto foreign = Make("host.example.org", kTypeCname);
    // A stored name that already ends in a dot gets no second one.
    foreign->data1 = "ns1.";
    EXPECT_EQ(Write(*foreign), "host.example.org.\t\tin\tcname\tns1.\t\n");
    auto root = Make("", kTypeNs);
    root->data1 = "";
    EXPECT_EQ(Write(*root), ".\t\t\tin\tns\t.\t\n");
}

// The owner field against the zone's name, and the tabs it leaves when the
// same owner comes again and is left out.
TEST_F(RecordWriteTest, OwnersRelativeToTheOrigin) {
    struct Case {
        const char* origin;
        const char* owner;
        const char* line;
        const char* again;
    };
    // An owner "@" inside the zone is escaped, since a bare "@" means the zone itself.
    // "xexample.com" has no dot before the origin's letters and is written absolute. A repeated
    // owner leaves the tabs its text had: two after the 13 characters of "xexample.com.", three
    // after "@".
    const Case cases[] = {
        {"example.com", "EXAMPLE.COM", "@\t\t\tin\ta\t0.0.0.0\t\n", "\t\t\tin\ta\t0.0.0.0\t\n"},
        {".example.com", "www.example.com", "www\t\t\tin\ta\t0.0.0.0\t\n", nullptr},
        {"example.com", "@.example.com", "\\@\t\t\tin\ta\t0.0.0.0\t\n", nullptr},
        {"example.com", "a.b.Example.Com", "a.b\t\t\tin\ta\t0.0.0.0\t\n", nullptr},
        {"example.com", "xexample.com", "xexample.com.\t\tin\ta\t0.0.0.0\t\n",
         "\t\tin\ta\t0.0.0.0\t\n"},
        {"", "host", "host.\t\t\tin\ta\t0.0.0.0\t\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " / " + c.owner);
        previousOwner.clear();
        auto record = MakeA(c.owner, "0.0.0.0");
        record->origin = c.origin;
        EXPECT_EQ(Write(*record), c.line);
        if (c.again != nullptr) {
            EXPECT_EQ(Write(*record), c.again);
        }
    }
}

TEST_F(RecordWriteTest, AddressesAreWrittenAsDottedQuads) {
    // The leading zero makes 010 octal, and the last part of a two-part address fills three
    // octets, so the value is 8.0.0.1. GetText keeps the text as typed, while Write works from the
    // value.
    auto classic = MakeA("h.example.com", "010.1");
    EXPECT_EQ(classic->address->GetText(), "010.1");
    EXPECT_EQ(Write(*classic), "h\t\t\tin\ta\t8.0.0.1\t\n");
}

TEST_F(RecordWriteTest, TextsAreQuotedWithEscapes) {
    auto txt = Make("t.example.com", kTypeTxt);
    txt->data1 = "say \"hi\" \\ \x01";
    EXPECT_EQ(Write(*txt), "t\t\t\tin\ttxt\t\"say \\\"hi\\\" \\\\ \\001\"\t\n");
    auto hinfo = Make("t.example.com", kTypeHinfo);
    hinfo->data1 = "IBM PC";
    hinfo->data2 = "WIN32";
    EXPECT_EQ(Write(*hinfo), "\t\t\tin\thinfo\t\"IBM PC\"\t\"WIN32\"\t\n");
    auto name = Make("odd name;x.example.com", kTypeA);
    name->address = std::make_unique<Address>();
    EXPECT_EQ(Write(*name).substr(0, 12), "odd\\ name\\;x");
    // A leading "$" would start a directive and a leading "@" could be taken for the origin, so
    // both are escaped.
    auto dollar = Make("$x.example.com", kTypeTxt);
    EXPECT_EQ(Write(*dollar).substr(0, 3), "\\$x");
    auto at = Make("@x.example.com", kTypeTxt);
    EXPECT_EQ(Write(*at).substr(0, 3), "\\@x");
}

TEST_F(RecordWriteTest, NsapPointerBecomesAPointerAndSaIsLeftOut) {
    auto nsap = Make("n.example.com", kTypeNsapPtr);
    nsap->data1 = "target.example.com";
    EXPECT_EQ(Write(*nsap), "n\t\t\tin\tptr\ttarget.example.com.\t\n");
    // Writing changes the record itself: its type is PTR from here on.
    EXPECT_EQ(nsap->recordType, kTypePtr);
    auto sa = Make("s.example.com", kTypeSa);
    EXPECT_EQ(Write(*sa), "");
}

TEST_F(RecordWriteTest, SoaBlockAndTheSerialRule) {
    auto soa = Make("example.com", kTypeSoa);
    soa->data1 = "ns.example.com";
    soa->data2 = "hostmaster.example.com";
    soa->serial = 1997101605;
    // Only the names and the serial were set, so the other numbers are the defaults of a new CRR.
    // The serial still equals the loaded one, so the first one of the day, 1997101701, is written
    // in its place.
    EXPECT_EQ(Write(*soa, 1997101605),
              "@\t\t\tin\tsoa\tns.example.com.\thostmaster.example.com.\t(\n"
              "\t\t\t\t1997101701\t; Serial number\n"
              "\t\t\t\t10800\t\t; Refresh\n"
              "\t\t\t\t3600\t\t; Retry\n"
              "\t\t\t\t691200\t\t; Expire\n"
              "\t\t\t\t86400 )\t\t; Minimum\n\n");
    // The dated serial goes to the text alone and the record keeps 1997101605, unlike the
    // counted-up serials below, which are stored back.
    EXPECT_EQ(soa->serial, 1997101605u);

    // A serial that differs from the loaded one is written as it is, as 1997101750 shows. An
    // unchanged one already at or past the day's first is raised by one, even beyond two counting
    // digits (1997101799 to 1997101800) and from 4294967295 around to 0.
    const struct {
        std::uint32_t loaded;
        std::uint32_t current;
        const char* written;
        std::uint32_t after;
    } cases[] = {
        {1997101701, 1997101701, "1997101702", 1997101702},
        {1997101701, 1997101750, "1997101750", 1997101750},
        {1997101799, 1997101799, "1997101800", 1997101800},
        {4294967295u, 4294967295u, "0", 0},
        {3000000000u, 3000000000u, "3000000001", 3000000001u},
    };
    for (const auto& c : cases) {
        soa->serial = c.current;
        previousOwner.clear();
        const std::string text = Write(*soa, c.loaded);
        // The tabs and the comment frame the number, so "0" cannot match inside a longer one.
        EXPECT_NE(text.find("\t\t\t\t" + std::string(c.written) + "\t; Serial number\n"),
                  std::string::npos)
            << c.loaded;
        EXPECT_EQ(soa->serial, c.after);
    }
}

TEST_F(RecordWriteTest, ExplicitTtlsWhenNoDefaultIsInForce) {
    auto record = MakeA("h.example.com", "10.0.0.1");
    std::string out;
    // The last argument has the default TTL of 86400 written out for a record that was given none
    // of its own.
    record->Write(out, previousOwner, 0, 86400, true);
    EXPECT_EQ(out, "h\t\t86400\tin\ta\t10.0.0.1\t\n");
}

} // namespace
