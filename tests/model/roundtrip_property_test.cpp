// Round trips of random models: a zone of records of every type that has a
// text form, and a boot configuration of every directive the writer writes,
// are written, read and written again. The model read must be the model
// written, and the second file the first one byte for byte, but for what is
// meant to move on between two saves: the SOA serial (date-based) and the
// header's date, which the fixed clock holds still anyway.
#include "model/boot_file.h"
#include "model/record.h"
#include "model/zone.h"
#include "platform/clock.h"
#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// Each round draws fresh data from one generator per test. Every fifth zone round makes a reverse
// zone, so 150 rounds give 120 forward zones and 30 reverse ones.
constexpr int kZoneIterations = 150;
constexpr int kBootIterations = 150;

// The file without the lines that may differ between two saves.
std::string Comparable(const std::string& text) {
    // Matches a whole line holding nothing but digits and this remark. Static, so the pattern is
    // compiled once and not at each call.
    static const std::regex serialLine(R"(^\s*[0-9]+\s*; Serial number$)");
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // Only a line that starts with this text in its first column is dropped; the same words
        // further along a line are compared like the rest.
        if (line.find("; File Created/Modified") == 0)
            continue;
        // The serial line is replaced and not dropped, so a file that lacks it, or has it in
        // another place, still differs.
        out += std::regex_match(line, serialLine) ? "<serial>" : line;
        out += '\n';
    }
    return out;
}

// The source of all random data. Every draw advances the one engine, so adding, removing or moving
// a draw changes everything generated after it for the same seed.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    // Both ends are included, and low must not exceed high.
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    // The list must not be empty, since the range would then run from 0 to -1. The result refers
    // into the list, so a caller passing a temporary must copy the item within the same
    // expression.
    template <typename T> const T& OneOf(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Between(0, static_cast<int>(items.size()) - 1))];
    }

    // One to eleven characters, starting with a letter. Lower case only, so two labels never
    // differ merely in case.
    std::string Label() {
        static const std::string first = "abcdefghijklmnopqrstuvwxyz";
        static const std::string rest = "abcdefghijklmnopqrstuvwxyz0123456789-_";
        std::string label(1, first[static_cast<std::size_t>(Between(0, 25))]);
        for (int i = Between(0, 10); i > 0; --i)
            label += rest[static_cast<std::size_t>(Between(0, static_cast<int>(rest.size()) - 1))];
        return label;
    }
    // A name inside `domain` (the domain itself now and then), or elsewhere.
    std::string Name(const std::string& domain) {
        // About one name in ten is the domain itself. Used as an owner it gives a record at the
        // apex, which OrderKey treats apart.
        if (Chance(10))
            return domain;
        // One to three labels, then the domain or an outside ending: for the domain x.y, ab.cd
        // becomes ab.cd.x.y three times in four, otherwise something like ab.cd.q.net.
        std::string name = Label();
        for (int i = Between(0, 2); i > 0; --i)
            name += "." + Label();
        return Chance(75) ? name + "." + domain : name + "." + Label() + ".net";
    }
    // Printable text with the characters a writer must escape, and now and
    // then a byte that is not printable.
    std::string Text(int maxLength) {
        // Holds the characters with a meaning of their own in a zone file, such as the quote,
        // semicolon, backslash, parentheses, dollar and at sign. The text is never empty, as at
        // least one character is drawn.
        static const std::string alphabet =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:\"\\()$@&-_/";
        std::string text;
        for (int i = Between(1, maxLength); i > 0; --i) {
            // The range 1 to 31 takes in tab, line feed and carriage return, so a text may hold a
            // line break that has to survive a line-based file. The zero byte is never drawn.
            if (Chance(3))
                text += static_cast<char>(Between(1, 31));
            else
                text += alphabet[static_cast<std::size_t>(
                    Between(0, static_cast<int>(alphabet.size()) - 1))];
        }
        return text;
    }
    // One to maxLength characters without blanks, quotes or semicolons, so the result can stand as
    // a single bare token, unlike that of Text.
    std::string Word(int maxLength) {
        static const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789.-/+";
        std::string word;
        for (int i = Between(1, maxLength); i > 0; --i)
            word += alphabet[static_cast<std::size_t>(
                Between(0, static_cast<int>(alphabet.size()) - 1))];
        return word;
    }
    // A first number of 1 to 223 keeps the address within classes A, B and C, leaving out
    // multicast and reserved ranges. AddAddresses relies on a class when it asks for a default
    // mask.
    std::string DottedQuad() {
        return std::to_string(Between(1, 223)) + "." + std::to_string(Between(0, 255)) + "." +
               std::to_string(Between(0, 255)) + "." + std::to_string(Between(0, 255));
    }
    // Starts at 1 because a TTL of 0 has a meaning of its own here: the zone's default. RandomZone
    // chooses that case on purpose and never by chance.
    std::int32_t Number(std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(1, high)(random_);
    }

private:
    std::mt19937 random_;
};

// Every type of the table that a zone file can hold, but PTR (ordered by its
// address, kept to reverse zones) and nsap_ptr (written as PTR by design).
const std::vector<int> kForwardTypes = {
    kTypeA,     kTypeNs,    kTypeMx,    kTypeMb,     kTypeMd,  kTypeMf,    kTypeMg,
    kTypeMr,    kTypeHinfo, kTypeCname, kTypeNull,   kTypeWks, kTypeMinfo, kTypeTxt,
    kTypeRp,    kTypeAfsdb, kTypeX25,   kTypeIsdn,   kTypeRt,  kTypeNsap,  kTypePx,
    kTypeUinfo, kTypeUid,   kTypeGid,   kTypeUnspec, kTypeLoc};

// Sets only what names the record. Origin and type must be in place before FillData, which reads
// both; the caller owns the record until it is released into a list.
std::unique_ptr<CRR> NewRecord(const std::string& domain, const std::string& owner, int type) {
    auto record = std::make_unique<CRR>();
    record->origin = domain;
    record->ownerName = owner;
    record->recordType = type;
    return record;
}

// Fills the fields by the format the type table gives, so types sharing a format share a case. The
// type must be in the table, as the lookup result is used unchecked.
void FillData(CRR& record, Generator& g) {
    const std::string& domain = record.origin;
    const auto address = [&] {
        record.address = std::make_unique<Address>();
        EXPECT_TRUE(record.address->SetFromText(g.DottedQuad()));
    };
    switch (FindRecordType(record.recordType)->format) {
    case RecordFormat::Address:
        address();
        break;
    case RecordFormat::Name:
        record.data1 = g.Name(domain);
        break;
    case RecordFormat::NumberName:
        // The full range of an unsigned 16-bit number, both ends included.
        record.preference = g.Between(0, 65535);
        record.data1 = g.Name(domain);
        break;
    case RecordFormat::NumberTwoNames:
        record.preference = g.Between(0, 65535);
        record.data1 = g.Name(domain);
        record.data2 = g.Name(domain);
        break;
    case RecordFormat::TwoNames:
        record.data1 = g.Name(domain);
        record.data2 = g.Name(domain);
        break;
    case RecordFormat::TwoTexts:
        record.data1 = g.Text(40);
        // HINFO always gets both of its texts. For other types of this format the second is left
        // empty about three times in ten, so the one-text form is tried too.
        if (record.recordType == kTypeHinfo || g.Chance(70))
            record.data2 = g.Text(40);
        break;
    case RecordFormat::QuotedText:
        record.data1 = g.Text(120);
        break;
    case RecordFormat::Text:
        // Mostly a bare token, but now and then a text with blanks, quotes or control bytes, so
        // both plain and escaped forms are written.
        record.data1 = g.Chance(70) ? g.Word(20) : g.Text(30);
        break;
    case RecordFormat::Wks:
        address();
        record.data1 = g.Chance(50) ? "tcp" : "udp";
        // A list of two services or a single one, chosen independently of the protocol.
        record.data2 = g.Chance(50) ? "ftp smtp" : "domain";
        break;
    case RecordFormat::Number:
        record.preference = g.Number(2147483647);
        break;
    case RecordFormat::RestOfLine:
        // One fixed location, because random words would not make up a latitude, longitude,
        // altitude and precisions.
        record.data1 = "52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 10000m 10m";
        break;
    // Nothing is drawn here; RandomZone fills the SOA fields itself.
    case RecordFormat::Soa:
    case RecordFormat::None:
        break;
    }
}

// The key that orders a record among the records of its owner; records of
// equal keys may come back from a read in any order (the sort is not stable),
// so a zone whose files must match byte for byte holds each key once.
std::string OrderKey(const CRR& record) {
    // A pointer is keyed by its owner alone, so a zone gets at most one for each address.
    if (record.recordType == kTypePtr)
        return "ptr " + record.ownerName;
    // At the apex the type alone decides. An A record gets the key "apex 4", so it also shuts out
    // an apex record of the type numbered 4, and the other way round: whichever is drawn first
    // stays.
    if (record.ownerName == record.origin)
        return "apex " + std::to_string(record.recordType == kTypeA ? 4 : record.recordType);
    return record.ownerName + " " + std::to_string(record.recordType);
}

// Builds the zone in memory, with the SOA first and then up to 40 further records. Draws with a
// key already taken are dropped, so the zone may hold fewer than were tried.
std::unique_ptr<CZone> RandomZone(Generator& g, const std::string& domain, bool reverse,
                                  const std::string& fileName) {
    auto zone = std::make_unique<CZone>();
    zone->kind = kZonePrimary;
    zone->domain = domain;
    zone->fileName = fileName;
    zone->loaded = true;
    auto soa = NewRecord(domain, domain, kTypeSoa);
    soa->data1 = g.Name(domain);
    soa->data2 = "hostmaster." + g.Name(domain);
    soa->serial = static_cast<std::uint32_t>(g.Number(2147483647));
    soa->refresh = g.Number(2147483647);
    soa->retry = g.Number(2147483647);
    soa->expire = g.Number(2147483647);
    soa->minimum = g.Number(2147483647);
    // The default TTL follows the SOA minimum, and the test expects the reader to arrive at the
    // same value from the file alone.
    zone->defaultTtl = soa->minimum;
    if (g.Chance(20))
        soa->ttl = g.Number(2147483647);
    // The minimum and the key are taken now because release() below leaves soa null.
    const std::int32_t minimum = soa->minimum;
    std::set<std::string> keys = {OrderKey(*soa)};
    soa.release()->AttachSorted(&zone->records);
    for (int i = g.Between(0, 40); i > 0; --i) {
        std::unique_ptr<CRR> record;
        // Owners run from 0 to 255 below the domain, such as 17.5.168.192.in-addr.arpa. The other
        // records are all NS at the apex and share one key, so at most one of them stays.
        if (reverse) {
            // Only pointers below the apex: a PTR orders against another PTR
            // by address and against anything else by name.
            record =
                g.Chance(85)
                    ? NewRecord(domain, std::to_string(g.Between(0, 255)) + "." + domain, kTypePtr)
                    : NewRecord(domain, domain, kTypeNs);
        } else {
            // The owner may be the apex, a name below it or a name outside the zone altogether.
            // The type list has no SOA, so the one attached above remains the only one.
            record = NewRecord(domain, g.Name(domain), g.OneOf(kForwardTypes));
        }
        // A repeated key makes insert report false; the record is then freed by its unique_ptr and
        // the round is lost, not drawn again.
        if (!keys.insert(OrderKey(*record)).second)
            continue;
        record->recordClass = g.Chance(80) ? kClassIn : g.Between(0, kRecordClassCount - 1);
        const int ttlKind = g.Between(0, 3);
        // A quarter of the records have TTL 0, a quarter state the default outright, and half have
        // a value of their own. The first two mean the same, and Describe prints them alike.
        record->ttl = ttlKind == 0 ? 0 : ttlKind == 1 ? minimum : g.Number(2147483647);
        FillData(*record, g);
        // Attached only once its data is filled in, so the sorted insertion compares a complete
        // record.
        record.release()->AttachSorted(&zone->records);
    }
    return zone;
}

// The new zone is given just its kind, domain and file name, so whatever else matches the written
// zone must have come from the file. A failed load is reported with the file's text, and the zone
// is returned all the same.
std::unique_ptr<CZone> ReadZone(const CZone& written) {
    auto zone = std::make_unique<CZone>();
    zone->kind = kZonePrimary;
    zone->domain = written.domain;
    zone->fileName = written.fileName;
    EXPECT_EQ(zone->Load(), 0) << ReadFile(written.fileName);
    return zone;
}

// A record as the comparison sees it: TTL 0 stands for the zone's default, an
// address by its value, the SOA without its serial.
std::string Describe(const CRR& record, std::int32_t defaultTtl) {
    std::ostringstream out;
    // With a default of 3600, records with TTL 0 and TTL 3600 both print ttl=3600, so the writer
    // may leave a default TTL out or write it.
    out << record.ownerName << " ttl=" << (record.ttl == 0 ? defaultTtl : record.ttl)
        << " class=" << record.recordClass << " type=" << record.recordType
        << " origin=" << record.origin;
    if (record.address)
        out << " address=" << DottedForm(record.address->GetValue());
    out << " pref=" << record.preference << " data1=[" << record.data1 << "] data2=["
        << record.data2 << "]";
    if (record.recordType == kTypeSoa)
        out << " soa=" << record.refresh << "/" << record.retry << "/" << record.expire << "/"
            << record.minimum;
    return out.str();
}

// The first record where two descriptions part, or "".
std::string FirstDifference(const std::vector<std::string>& read,
                            const std::vector<std::string>& written) {
    // Runs to the end of the longer list: with three records read and four written, the last step
    // compares "(none)" with the fourth and reports it as lost.
    for (std::size_t i = 0; i < std::max(read.size(), written.size()); ++i) {
        const std::string a = i < read.size() ? read[i] : "(none)";
        const std::string b = i < written.size() ? written[i] : "(none)";
        if (a != b)
            return "record " + std::to_string(i) + ":\n read    " + a + "\n written " + b;
    }
    return "";
}

// Keeps the list's order, so records that come back in another order count as a difference.
std::vector<std::string> Describe(const CZone& zone) {
    std::vector<std::string> records;
    for (int i = 0; i < zone.records.GetCount(); ++i)
        records.push_back(Describe(*ElementAt<CRR>(zone.records, i), zone.defaultTtl));
    return records;
}

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetClockForTesting(1767225600); // 2026-01-01 00:00 UTC
        previousDirectory_ = std::filesystem::current_path();
    }
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time dir goes away. The environment and clock are reset so that no later test sees them.
    void TearDown() override {
        std::filesystem::current_path(previousDirectory_);
        ::unsetenv("SystemRoot");
        platform::SetClockForTesting(std::nullopt);
    }
    TempDir dir;

private:
    std::filesystem::path previousDirectory_;
};

TEST_F(RoundTrip, RandomZonesOfEveryTypeReadBackAsWritten) {
    Generator g(7);
    for (int iteration = 0; iteration < kZoneIterations; ++iteration) {
        SCOPED_TRACE("zone iteration " + std::to_string(iteration));
        // True for rounds 4, 9, 14 and so on.
        const bool reverse = iteration % 5 == 4;
        const std::string domain = reverse
                                       ? std::to_string(g.Between(0, 255)) + ".168.192.in-addr.arpa"
                                       : g.Label() + "." + g.Label();
        auto zone = RandomZone(g, domain, reverse, dir.file("zone.db"));
        ASSERT_EQ(zone->Save(), 0);
        // Must be read before the second save, which writes to the same path, as ReadZone took
        // over the file name.
        const std::string first = ReadFile(zone->fileName);
        auto read = ReadZone(*zone);
        // No line may be left over as not understood. The message is evaluated only on failure, so
        // front() is not called on an empty list.
        EXPECT_TRUE(read->keptLines.empty())
            << ProblemText(read->keptLines.front().reason) << ": " << read->keptLines.front().text;
        EXPECT_EQ(read->defaultTtl, zone->defaultTtl);
        EXPECT_EQ(FirstDifference(Describe(*read), Describe(*zone)), "") << first;
        ASSERT_EQ(read->Save(), 0);
        const std::string second = ReadFile(zone->fileName);
        EXPECT_EQ(Comparable(second), Comparable(first));
        // The EXPECT checks let a round finish and show all its differences; stopping here keeps
        // one fault from being repeated for every later zone.
        if (HasFailure())
            break;
    }
}

// Prints each element as address&mask in list order, so order and masks are compared as well as
// addresses.
std::string DescribeList(const TList& list) {
    std::string text;
    for (int i = 0; i < list.GetCount(); ++i) {
        const Address* element = ElementAt<Address>(list, i);
        text += element->GetText() + "&" + element->GetMaskText() + " ";
    }
    return text;
}

// Covers the settings, the lists and each zone's kind, name, file and masters, but not the title,
// which the test carries over by hand.
std::string Describe(const CBootFile& model) {
    std::ostringstream out;
    out << "directory=" << model.directory << " in=" << model.transfersIn
        << " perNs=" << model.transfersPerNs << " options=" << model.noRecursion << model.queryLog
        << model.forwardOnly << model.fakeIQuery << "\nsort " << DescribeList(model.sortList)
        << "\nforwarders " << DescribeList(model.forwarders) << "\nbogus "
        << DescribeList(model.bogusNs) << "\nxfr " << DescribeList(model.xfrNets) << "\nnoforward";
    for (int i = 0; i < model.noForward.GetCount(); ++i)
        out << " " << ElementAt<StrLnk>(model.noForward, i)->GetText();
    for (int i = 0; i < model.zones.GetCount(); ++i) {
        const CZone* zone = ElementAt<CZone>(model.zones, i);
        out << "\nzone " << zone->kind << " " << zone->domain << " [" << zone->fileName << "] "
            << DescribeList(zone->masters);
    }
    return out.str();
}

// Network lists hold what the reader leaves in them: distinct addresses, each
// with a mask (given, or the default of its class; all ones for hosts).
void AddAddresses(Generator& g, TList& list, bool hosts, bool withMasks) {
    for (int i = g.Between(0, 4); i > 0; --i) {
        auto element = std::make_unique<Address>();
        EXPECT_TRUE(element->SetFromText(g.DottedQuad()));
        bool duplicate = false;
        // Only the address counts: the same address with another mask is still a duplicate and is
        // skipped, so the list may end up shorter than the number drawn.
        for (int j = 0; j < list.GetCount(); ++j)
            duplicate = duplicate || ElementAt<Address>(list, j)->GetValue() == element->GetValue();
        if (duplicate)
            continue;
        // Half of the elements get an explicit mask; the rest get the value the reader is expected
        // to supply. Lists without masks leave the element's mask untouched.
        if (withMasks) {
            if (g.Chance(50))
                EXPECT_TRUE(
                    element->SetMaskFromText(g.Chance(50) ? "255.255.0.0" : "255.255.255.0"));
            else if (hosts)
                element->SetMaskValue(0xFFFFFFFFu);
            else
                element->SetDefaultMask();
        }
        element.release()->Attach(&list, 1);
    }
}

void RandomBoot(Generator& g, CBootFile& model, const std::string& directory) {
    model.title = "round trip";
    model.directory = directory;
    model.transfersIn = g.Chance(50) ? 10 : g.Between(1, 99);
    model.transfersPerNs = g.Chance(50) ? 2 : g.Between(1, 99);
    model.noRecursion = g.Chance(30);
    model.queryLog = g.Chance(30);
    model.forwardOnly = g.Chance(30);
    model.fakeIQuery = g.Chance(30);
    AddAddresses(g, model.sortList, false, true);
    AddAddresses(g, model.forwarders, false, false);
    AddAddresses(g, model.bogusNs, true, true);
    AddAddresses(g, model.xfrNets, false, true);
    for (int i = g.Between(0, 3); i > 0; --i)
        (new StrLnk(g.Name("example.org")))->Attach(&model.noForward, 1);
    if (g.Chance(70)) {
        auto cache = std::make_unique<CZone>();
        cache->kind = kZoneCache;
        // One name in five holds a blank, which the written line must keep as part of a single
        // file name.
        cache->fileName = g.Chance(80) ? "named.root" : "root hints";
        cache.release()->Attach(&model.zones, 1);
    }
    for (int i = g.Between(0, 8); i > 0; --i) {
        auto zone = std::make_unique<CZone>();
        // Listing the primary kind twice makes half of the zones primary and a quarter each
        // secondary and stub.
        zone->kind =
            g.OneOf(std::vector<int>{kZonePrimary, kZonePrimary, kZoneSecondary, kZoneStub});
        zone->domain = g.Chance(20) ? g.Label() : g.Name(g.Label() + ".com");
        zone->fileName = "db." + zone->domain + (g.Chance(10) ? " copy" : "");
        // Secondary and stub zones get one to three masters, so that list is never empty for them;
        // primaries get none.
        if (zone->kind != kZonePrimary) {
            for (int m = g.Between(1, 3); m > 0; --m) {
                auto master = std::make_unique<Address>();
                EXPECT_TRUE(master->SetFromText(g.DottedQuad()));
                master.release()->Attach(&zone->masters, 1);
            }
        }
        zone.release()->Attach(&model.zones, 1);
    }
}

TEST_F(RoundTrip, RandomBootConfigurationsReadBackAsWritten) {
    ::setenv("SystemRoot", dir.path().c_str(), 1);
    // This directory lies under the SystemRoot set above and has to exist before the first save;
    // named.boot is looked for here after each one.
    const std::string etc = dir.file("system32/drivers/etc");
    std::filesystem::create_directories(etc);
    const std::string database = dir.file("database");
    std::filesystem::create_directories(database);
    Generator g(11);
    for (int iteration = 0; iteration < kBootIterations; ++iteration) {
        SCOPED_TRACE("boot iteration " + std::to_string(iteration));
        CBootFile model;
        RandomBoot(g, model, database);
        ASSERT_TRUE(model.Save(0));
        const std::string first = ReadFile(etc + "/named.boot");
        CBootFile read;
        ASSERT_TRUE(read.LoadDefault()) << read.lastErrorText;
        // A load can succeed and still leave a complaint behind, so the error text is checked as
        // well as the result.
        EXPECT_EQ(read.lastErrorText, "") << first;
        EXPECT_EQ(Describe(read), Describe(model)) << first;
        // Copied by hand, so the title cannot make the second file differ from the first.
        read.title = model.title;
        ASSERT_TRUE(read.Save(0));
        EXPECT_EQ(Comparable(ReadFile(etc + "/named.boot")), Comparable(first));
        if (HasFailure())
            break;
    }
}

} // namespace
