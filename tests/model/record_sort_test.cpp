// The sort of a zone's records takes the quicksort's steps on keys made once per
// record: for any records it must leave the very order that the same steps
// with the record order itself leave, equal records included.
#include "model/record.h"
#include "model/tlist.h"
#include "platform/ascii.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    const char* origin;
    std::vector<const char*> labels;
    bool foreignOwners = true; // pointers named outside the zone
};

class RecordSortTest : public ::testing::TestWithParam<Case> {
protected:
    ~RecordSortTest() override { DestroyElements(records); }

    // A name of one to three labels below the origin, or the origin itself
    // (in either case of letters).
    std::string RandomOwner(const Case& c) {
        const unsigned depth = random() % 4;
        if (depth == 0)
            return random() % 2 ? c.origin : platform::UpperAsciiText(c.origin);
        std::string owner;
        for (unsigned i = 0; i < depth; ++i)
            owner += std::string(c.labels[random() % c.labels.size()]) + ".";
        return owner + c.origin;
    }

    void AddRandomRecord(const Case& c) {
        auto* record = new CRR();
        record->origin = c.origin;
        const unsigned roll = random() % 10;
        if (roll < 3) {
            // Pointers, some of them in the network 128.0.0.0 and above.
            record->recordType = kTypePtr;
            record->ownerName = std::to_string(random() % 4) + "." + std::to_string(random() % 3) +
                                "." + std::to_string(random() % 2 ? 10 : 192) + ".in-addr.arpa";
            if (roll == 0 || !c.foreignOwners)
                record->ownerName = RandomOwner(c);
        } else {
            const int types[] = {kTypeSoa, kTypeA, kTypeNs, kTypeMx, kTypeCname, kTypeHinfo};
            record->recordType = types[random() % 6];
            record->ownerName = RandomOwner(c);
        }
        record->Attach(&records, 1);
    }

    // Fills the list with `count` random records, sorts it, and checks the
    // order against the same steps with the record order itself.
    void ExpectTheOrderOfTheRecordOrder(const Case& c, int count) {
        DestroyElements(records);
        for (int i = 0; i < count; ++i)
            AddRandomRecord(c);
        std::vector<TLnk*> expected;
        for (int i = 0; i < count; ++i)
            expected.push_back(records.GetAt(i));
        QuickSort(expected.data(), 0, count - 1,
                  [](const TLnk* a, const TLnk* b) { return a->Compare(a, b); });
        records.Sort();
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(records.GetAt(i), expected[static_cast<std::size_t>(i)]) << "position " << i;
    }

    std::mt19937 random{11};
    TList records;
};

TEST_P(RecordSortTest, LeavesTheOrderOfTheSameStepsWithTheRecordOrder) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ExpectTheOrderOfTheRecordOrder(GetParam(), 1 + static_cast<int>(random() % 300));
    }
}

// Large enough for the work to be shared among threads, with few owners: many
// equal records, apex ones among them, in every part.
TEST_P(RecordSortTest, LeavesTheSameOrderWhenSortedOnSeveralThreads) {
    ExpectTheOrderOfTheRecordOrder(GetParam(), 40000);
}

int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Names from letters of both cases, dots (empty labels too) and the bytes on
// either side of the dot, against the definition: the reversed texts compared.
TEST(CompareReversedNames, AnswersAsTheReversedTextsCompare) {
    std::mt19937 random(5);
    const std::string alphabet = "aAb.-/!";
    const auto name = [&] {
        std::string text;
        for (unsigned n = random() % 8; n > 0; --n)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string suffix = random() % 2 ? ".example.com" : "";
        const std::string a = name() + suffix;
        const std::string b = name() + suffix;
        ASSERT_EQ(Sign(CompareReversedNames(a, b)),
                  Sign(platform::CompareAsciiNoCase(ReverseLabels(a), ReverseLabels(b))))
            << a << " / " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, RecordSortTest,
    ::testing::Values(
        Case{"ShortLabels", "example.com", {"a", "b", "A", "ab", "a-b", "a!", "www", "Mail"}},
        // Owners that agree in more than 16 bytes after what they all share.
        Case{"LongLabels",
             "example.com",
             {"host-number-0000000001", "host-number-0000000002", "HOST-NUMBER-0000000001",
              "host-number-00000000010", "host-number"}},
        Case{"OwnersInTheZone", "Example.com", {"a", "b", "A", "ab", "a-b", "a!", "www"}, false},
        Case{"RootZone", "", {"com", "net", "Example", "a.b"}},
        Case{"ReverseZone", "168.192.in-addr.arpa", {"1", "2", "10", "255", "0"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
