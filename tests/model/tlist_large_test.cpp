// Lists of many elements: insertions and removals at scattered positions, the
// growth of a large block, and destroying a chosen part of a list.
#include "model/tlist.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

class Numbered : public TLnk {
public:
    explicit Numbered(int value, int* destroyedCount = nullptr)
        : number(value), destroyed(destroyedCount) {}
    ~Numbered() override {
        if (destroyed != nullptr)
            ++*destroyed;
    }
    int Compare(const TLnk* a, const TLnk* b) const override {
        const int x = static_cast<const Numbered*>(a)->number;
        const int y = static_cast<const Numbered*>(b)->number;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    int number;
    int* destroyed;
};

std::vector<int> Numbers(const TList& list) {
    std::vector<int> numbers;
    for (int i = 0; i < list.GetCount(); ++i)
        numbers.push_back(ElementAt<Numbered>(list, i)->number);
    return numbers;
}

class LargeListTest : public ::testing::Test {
protected:
    ~LargeListTest() override { DestroyElements(list); }
    int destroyed = 0; // outlives the elements, which count into it
    TList list;
};

// Every operation, at random positions, against a plain vector: each answer
// and the whole order must agree after every step.
TEST_F(LargeListTest, ScatteredChangesKeepTheOrderOfAPlainArray) {
    std::mt19937 random(7);
    std::vector<int> expected;
    for (int step = 0; step < 4000; ++step) {
        const int size = static_cast<int>(expected.size());
        const unsigned action = random() % 10;
        if (action < 4 || size == 0) {
            const int index = static_cast<int>(random() % (size + 1));
            auto* element = new Numbered(step);
            element->owner = &list;
            list.InsertAt(index, element);
            expected.insert(expected.begin() + index, step);
        } else if (action < 6) {
            auto* element = new Numbered(step);
            ASSERT_EQ(element->Attach(&list, 1), true);
            expected.push_back(step);
        } else if (action < 8) {
            const int index = static_cast<int>(random() % size);
            delete list.GetAt(index);
            expected.erase(expected.begin() + index);
        } else if (action == 8) {
            const int index = static_cast<int>(random() % size);
            EXPECT_EQ(list.IndexOf(list.GetAt(index)), index);
            EXPECT_EQ(list.GetAt(size), nullptr);
        } else {
            list.Reserve(size + static_cast<int>(random() % 40));
        }
        ASSERT_EQ(Numbers(list), expected) << "step " << step;
    }
    list.Sort();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Numbers(list), expected);
}

TEST_F(LargeListTest, SortedInsertionAfterInsertionsNearTheFront) {
    for (int i = 0; i < 3000; ++i)
        (new Numbered(2 * i))->Attach(&list, 1);
    for (int i = 0; i < 500; ++i)
        (new Numbered(2 * (i % 50) + 1))->AttachSorted(&list);
    std::vector<int> numbers = Numbers(list);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(list.GetCount(), 3500);
    EXPECT_EQ(ElementAt<Numbered>(list, 1)->number, 1);
}

// A large list grows by a part of itself: appending costs a number of
// reallocations that grows with the logarithm of the length, never with the
// length, and the room left unused stays a fraction of it.
TEST_F(LargeListTest, ALargeListGrowsInProportionToItself) {
    int reallocations = 0;
    for (int i = 0; i < 200000; ++i) {
        const int before = list.GetCapacity();
        (new Numbered(i))->Attach(&list, 1);
        reallocations += before >= 1024 && list.GetCapacity() != before;
    }
    EXPECT_LE(reallocations, 30);
    EXPECT_LE(list.GetCapacity(), list.GetCount() + list.GetCount() / 2);
    for (int i = 0; i < list.GetCount(); i += 997)
        ASSERT_EQ(ElementAt<Numbered>(list, i)->number, i);
}

TEST_F(LargeListTest, DestroyElementsIfDestroysOnlyTheMatchesAndKeepsTheOrder) {
    TList other;
    auto* foreign = new Numbered(3, &destroyed);
    for (int i = 0; i < 10; ++i) {
        auto* element = i == 3 ? foreign : new Numbered(i, &destroyed);
        list.Append(element);
        element->owner = i == 3 ? &other : &list;
    }
    other.Append(foreign);
    DestroyElementsIf(list, [](const TLnk& element) {
        return static_cast<const Numbered&>(element).number % 3 == 0;
    });
    // 0, 6 and 9 destroyed; 3 belongs to the other list and is only taken out.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(Numbers(list), (std::vector<int>{1, 2, 4, 5, 7, 8}));
    EXPECT_EQ(other.GetAt(0), foreign);
    delete foreign;
    EXPECT_EQ(other.GetCount(), 0);
}

} // namespace
