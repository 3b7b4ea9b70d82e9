/*
 * Checks how names are completed, reversed and cut against an origin, and which order the record
 * comparison gives. The free tests call the name functions directly or compare detached records
 * made by Record(). RecordOrderTest instead lets AttachSorted place heap records in a list and
 * reads the result back as owner/type texts, so its tests add records out of order and compare the
 * whole list.
 */
#include "model/record.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A trailing dot marks a name as complete: "host.example.com." only loses the dot, and "." becomes
// the empty text that stands for the root. "@" and "" both yield the origin, whose leading dot is
// not doubled. Letter case passes through unchanged.
TEST(MakeAbsolute, CompletesRelativeNamesWithTheOrigin) {
    const struct {
        const char* name;
        const char* origin;
        const char* expected;
    } cases[] = {
        {"host", "example.com", "host.example.com"},
        {"host.example.com.", "example.com", "host.example.com"},
        {"@", "example.com", "example.com"},
        {"", "example.com", "example.com"},
        {".", "example.com", ""},
        {"a", "example.com", "a.example.com"},
        {"host", ".example.com", "host.example.com"},
        {"@", ".example.com", "example.com"},
        {"host", "", "host"},
        {"Host", "Example.COM", "Host.Example.COM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeAbsolute(c.name, c.origin), c.expected) << c.name << " in " << c.origin;
}

TEST(ReverseLabels, PutsTheLastLabelFirst) {
    EXPECT_EQ(ReverseLabels("host.example.com"), "com.example.host");
    EXPECT_EQ(ReverseLabels("localhost"), "localhost");
    EXPECT_EQ(ReverseLabels(""), "");
}

std::unique_ptr<CRR> Record(const std::string& owner, int type,
                            const std::string& origin = "example.com") {
    auto record = std::make_unique<CRR>();
    record->origin = origin;
    record->ownerName = owner;
    record->recordType = type;
    return record;
}

TEST(RelativeOwner, CutsTheOriginAndWritesForeignOwnersAbsolute) {
    EXPECT_EQ(Record("mail.example.com", kTypeA)->GetRelativeOwner(), "mail");
    EXPECT_EQ(Record("example.com", kTypeA)->GetRelativeOwner(), "@");
    EXPECT_EQ(Record("EXAMPLE.com", kTypeA)->GetRelativeOwner(), "@");
    EXPECT_EQ(Record("host.example.org", kTypeA)->GetRelativeOwner(), "host.example.org.");
    // The origin's letters alone are not enough to cut: without a dot in front of "example.com"
    // the owner lies outside the zone and is written with its final dot.
    EXPECT_EQ(Record("badexample.com", kTypeA)->GetRelativeOwner(), "badexample.com.");
    EXPECT_EQ(Record("a.root-servers.net", kTypeA, ".")->GetRelativeOwner(), "a.root-servers.net.");
    EXPECT_EQ(Record("", kTypeNs, ".")->GetRelativeOwner(), "@");
}

// Sorted insertion of records, as the pages and the reader order a zone.
class RecordOrderTest : public ::testing::Test {
protected:
    // Add leaves its records to the list, so they are destroyed here.
    ~RecordOrderTest() override { DestroyElements(list); }
    void Add(const std::string& owner, int type) {
        auto* record = new CRR;
        record->origin = "example.com";
        record->ownerName = owner;
        record->recordType = type;
        record->AttachSorted(&list);
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> order;
        for (int i = 0; i < list.GetCount(); ++i) {
            const CRR* record = ElementAt<CRR>(list, i);
            order.push_back(record->ownerName + "/" + record->GetTypeName());
        }
        return order;
    }
    TList list;
};

TEST_F(RecordOrderTest, ApexHoldsSoaThenNsThenMxThenA) {
    // SOA, NS and MX are added after A yet must come out ahead of it.
    Add("example.com", kTypeA);
    Add("example.com", kTypeMx);
    Add("example.com", kTypeNs);
    Add("example.com", kTypeSoa);
    Add("example.com", kTypeMb);
    Add("example.com", kTypeTxt);
    EXPECT_EQ(Order(),
              (std::vector<std::string>{"example.com/soa", "example.com/ns", "example.com/mx",
                                        "example.com/a", "example.com/mb", "example.com/txt"}));
}

TEST_F(RecordOrderTest, ParentsBeforeChildrenAndTypesBelowTheApex) {
    Add("a.b.example.com", kTypeA);
    // CNAME goes in before A for the same owner, so the type must decide between them. The child
    // a.b comes last because its reversed name com.example.b.a extends com.example.b.
    Add("b.example.com", kTypeCname);
    Add("b.example.com", kTypeA);
    Add("a.example.com", kTypeA);
    Add("example.com", kTypeSoa);
    EXPECT_EQ(Order(),
              (std::vector<std::string>{"example.com/soa", "a.example.com/a", "b.example.com/a",
                                        "b.example.com/cname", "a.b.example.com/a"}));
}

TEST(RecordCompare, ReversedNamesCompareAsWholeTexts) {
    // "com.example-a" orders before "com.example.a": '-' is below '.'.
    const auto dotted = Record("a.example", kTypeA, "");
    const auto dashed = Record("example-a", kTypeA, "");
    // Compare orders its two arguments, not the object it is called on. "a.example" reverses to
    // "example.a", and the eighth byte decides: 0x2d for '-' against 0x2e for '.'.
    EXPECT_LT(dotted->Compare(dashed.get(), dotted.get()), 0);
    EXPECT_EQ(CompareReversedNames("Host.Example.COM", "host.example.com"), 0);
}

TEST(RecordCompare, PointersOrderByAddressAsSignedNumbers) {
    const auto first = Record("1.0.168.192.in-addr.arpa", kTypePtr, "168.192.in-addr.arpa");
    const auto second = Record("2.0.168.192.in-addr.arpa", kTypePtr, "168.192.in-addr.arpa");
    const auto low = Record("1.0.0.10.in-addr.arpa", kTypePtr, "10.in-addr.arpa");
    EXPECT_LT(first->Compare(first.get(), second.get()), 0);
    EXPECT_GT(first->Compare(low.get(), first.get()), 0); // 10.0.0.1 after 192.168.0.1
    EXPECT_EQ(first->Compare(first.get(), first.get()), 0);
}

TEST(RecordCompare, EqualApexKeysAnswerPositiveBothWays) {
    const auto a = Record("example.com", kTypeA);
    const auto b = Record("example.com", kTypeA);
    // Two records with the same apex owner and type each claim to follow the other, so where they
    // end up depends on the steps of the sort and not on Compare alone. Equal records below the
    // apex answer 0.
    EXPECT_GT(a->Compare(a.get(), b.get()), 0);
    EXPECT_GT(a->Compare(b.get(), a.get()), 0);
    const auto below1 = Record("www.example.com", kTypeA);
    const auto below2 = Record("www.example.com", kTypeA);
    EXPECT_EQ(a->Compare(below1.get(), below2.get()), 0);
}

TEST(RecordTypes, KeywordsAndLabels) {
    EXPECT_EQ(Record("x", kTypeSa)->GetTypeName(), "");
    EXPECT_EQ(Record("x", 30)->GetTypeName(), "");
    EXPECT_EQ(Record("x", kTypeNsapPtr)->GetTypeName(), "nsap_ptr");
    EXPECT_EQ(RecordTypeFromKeyword("CNAME"), kTypeCname);
    EXPECT_EQ(RecordTypeFromKeyword(""), -1);
    EXPECT_EQ(RecordClassFromKeyword("Chaos"), kClassChaos);
    CRR record;
    record.recordClass = 3;
    EXPECT_EQ(record.GetClassName(), "");
    // The sizes and end entries pin the name tables, so adding or removing a name must change
    // these numbers too.
    EXPECT_EQ(HinfoCpuNames().size(), 339u);
    EXPECT_EQ(HinfoOsNames().size(), 137u);
    EXPECT_EQ(HinfoCpuNames().front(), "<Not Specified>");
    EXPECT_EQ(HinfoOsNames().back(), "XENIX");
}

} // namespace
