/*
 * Checks how TList orders, grows, reports errors and owns its elements. The tests attach heap
 * elements through the fixture and read the list back as a plain vector, so one comparison covers
 * count and order. Message boxes land in the fixture's recorder, where a test can count them.
 * Whatever the list still holds at the end is destroyed by the fixture, so an element on the stack
 * must not stay in it.
 */
#include "model/tlist.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

// An element ordered by a number; `tag` tells equal elements apart.
class Numbered : public TLnk {
public:
    explicit Numbered(int value, int tagValue = 0) : number(value), tag(tagValue) {}
    // Orders by number alone, so elements that differ only in tag compare as 0. Comparing instead
    // of subtracting avoids an overflow for values far apart.
    int Compare(const TLnk* a, const TLnk* b) const override {
        const int x = static_cast<const Numbered*>(a)->number;
        const int y = static_cast<const Numbered*>(b)->number;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    int number;
    int tag;
};

std::vector<int> Numbers(const TList& list) {
    std::vector<int> numbers;
    for (int i = 0; i < list.GetCount(); ++i)
        numbers.push_back(ElementAt<Numbered>(list, i)->number);
    return numbers;
}

class ListTest : public ::testing::Test {
protected:
    // Clear does not delete elements, so those still attached are destroyed here, while the list
    // is alive.
    ~ListTest() override { DestroyElements(list); }
    // Placement is -1 for the front, 0 for the sorted place and 1 for the end. Deleting the
    // returned element also takes it out of the list.
    Numbered* Add(int number, int placement, int tag = 0) {
        auto* element = new Numbered(number, tag);
        element->Attach(&list, placement);
        return element;
    }
    testing_support::MessageRecorder recorder;
    TList list;
};

TEST_F(ListTest, GetAtOutsideTheListAnswersNoneSilently) {
    Add(1, 1);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(ListTest, PlacementsFrontSortedAndEnd) {
    Add(5, -1); // front of an empty list
    Add(9, 1);
    Add(1, -1);
    Add(7, 0);
    Add(10, 0); // after the last: appended
    EXPECT_EQ(Numbers(list), (std::vector<int>{1, 5, 7, 9, 10}));
}

TEST_F(ListTest, SortedPlacementPutsEqualElementsBeforeExistingOnes) {
    Add(3, 1, 1);
    Add(3, 0, 2);
    Add(2, 0);
    EXPECT_EQ(Numbers(list), (std::vector<int>{2, 3, 3}));
    // The 3 with tag 2 was added second but stands first of the two.
    EXPECT_EQ(ElementAt<Numbered>(list, 1)->tag, 2);
    Add(4, 0);
    EXPECT_EQ(Numbers(list), (std::vector<int>{2, 3, 3, 4}));
}

TEST_F(ListTest, RemoveAndDestroyKeepTheOrderOfTheOthers) {
    Add(1, 1);
    Numbered* middle = Add(2, 1);
    Add(3, 1);
    Numbered stranger(9);
    EXPECT_EQ(list.Remove(&stranger), -1);
    EXPECT_EQ(list.GetCount(), 3);
    delete middle;
    EXPECT_EQ(Numbers(list), (std::vector<int>{1, 3}));
}

// A small list grows a few slots at a time: few reallocations, little room
// unused, the order kept; a reservation is taken exactly.
TEST_F(ListTest, GrowthStaysCheapAndKeepsTheOrder) {
    int reallocations = 0;
    for (int i = 0; i < 50; ++i) {
        const int before = list.GetCapacity();
        Add(i, 1);
        reallocations += list.GetCapacity() != before;
        ASSERT_GE(list.GetCapacity(), list.GetCount());
    }
    EXPECT_LE(reallocations, 8);
    EXPECT_LE(list.GetCapacity(), 2 * list.GetCount());
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(Numbers(list), expected);
    // Growth may have left more than 50 slots; the surplus goes and no element is lost.
    list.Reserve(50);
    EXPECT_EQ(list.GetCapacity(), 50);
    EXPECT_EQ(list.GetCount(), 50);
}

TEST_F(ListTest, IndexErrorsShowTheListErrorBoxAndChangeNothing) {
    Add(1, 1);
    Numbered outsider(2);
    // With one element held, the four calls pass an index past the end, an index equal to the
    // count, a capacity of 0 and one above the maximum.
    list.InsertAt(5, &outsider);
    list.RemoveAt(1);
    list.Reserve(0);
    list.Reserve(TList::kMaxCapacity + 1);
    ASSERT_EQ(recorder.messages().size(), 4u);
    for (const auto& message : recorder.messages()) {
        EXPECT_EQ(message.text, "TList Error");
        EXPECT_EQ(message.caption, "Error");
        EXPECT_EQ(message.icon, platform::MessageIcon::Error);
    }
    EXPECT_EQ(Numbers(list), (std::vector<int>{1}));
}

TEST_F(ListTest, ClearReleasesTheBlockButNotTheElements) {
    Numbered* kept = Add(1, 1);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
    // After Clear the element still names the list as its owner. Unsetting that keeps its
    // destructor from turning to a list that no longer holds it.
    kept->owner = nullptr;
    delete kept;
}

// The quicksort's own steps decide where equal elements end up.
TEST_F(ListTest, SortOrdersAscendingWithItsOwnPlacementOfEqualElements) {
    const int numbers[] = {3, 1, 2, 1, 3, 0, 2};
    // Each tag is the place before sorting. The 1s from places 1 and 3 come out as 3, 1, so the
    // sort is not stable, and another algorithm could fail here with the numbers still in order.
    for (int i = 0; i < 7; ++i)
        Add(numbers[i], 1, i);
    list.Sort();
    EXPECT_EQ(Numbers(list), (std::vector<int>{0, 1, 1, 2, 2, 3, 3}));
    std::vector<int> tags;
    for (int i = 0; i < list.GetCount(); ++i)
        tags.push_back(ElementAt<Numbered>(list, i)->tag);
    EXPECT_EQ(tags, (std::vector<int>{5, 3, 1, 6, 2, 0, 4}));
}

TEST(StrLnk, ComparesWithoutRegardToCase) {
    StrLnk lower("abc");
    StrLnk upper("ABC");
    StrLnk shorter("ab");
    EXPECT_EQ(lower.Compare(&lower, &upper), 0);
    EXPECT_LT(lower.Compare(&shorter, &lower), 0);
    EXPECT_GT(lower.Compare(&lower, &shorter), 0);
    EXPECT_STREQ(lower.typeName(), "StrLnk");
}

} // namespace
