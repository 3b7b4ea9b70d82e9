/*
 * Checks one list box through its public calls and through what it paints. The first tests pin the
 * indexes that inserts, removals, item data and selection answer, including those for an index out
 * of range. The column test shows the widget, grabs its picture and compares where the ink of each
 * line begins and ends. The last one sends mouse events and reads the signal.
 */
#include "ui/list_box.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ListBox, UnsortedKeepsInsertionOrderAndAnswersIndexes) {
    ui::ListBox list;
    EXPECT_EQ(list.addString("zeta"), 0);
    EXPECT_EQ(list.addString("alpha"), 1);
    EXPECT_EQ(list.insertString(0, "first"), 0);
    // Index -1 means the end, so the fourth line gets index 3.
    EXPECT_EQ(list.insertString(-1, "last"), 3);
    EXPECT_EQ(list.text(1), "zeta");
    EXPECT_EQ(list.deleteString(7), -1);
    // A removal answers how many lines are left, here three of four; a bad index answers -1
    // instead.
    EXPECT_EQ(list.deleteString(0), 3);
    EXPECT_EQ(list.text(0), "zeta");
}

TEST(ListBox, ItemDataFollowsItsLineWhenOthersAreInserted) {
    ui::ListBox list(ui::ItemOrder::Sorted);
    list.setItemData(list.addString("mike"), 13);
    list.setItemData(list.addString("delta"), 4);
    list.setItemData(list.addString("alpha"), 1);
    EXPECT_EQ(list.itemData(list.findStringExact("MIKE")), 13u);
    EXPECT_EQ(list.itemData(list.findStringExact("delta")), 4u);
    EXPECT_EQ(list.itemData(0), 1u);
    // With three lines, index 3 is one past the end: the write is refused and the read answers 0.
    EXPECT_FALSE(list.setItemData(3, 9));
    EXPECT_EQ(list.itemData(3), 0u);
    EXPECT_EQ(list.findStringExact("delt"), -1);
}

TEST(ListBox, SelectionIsOneLineOrNone) {
    ui::ListBox list;
    list.addString("one");
    list.addString("two");
    EXPECT_EQ(list.currentSelection(), -1);
    EXPECT_TRUE(list.setCurrentSelection(1));
    EXPECT_EQ(list.currentSelection(), 1);
    // A refused index leaves the old selection alone, while -1 is accepted and clears it.
    EXPECT_FALSE(list.setCurrentSelection(2));
    EXPECT_EQ(list.currentSelection(), 1);
    EXPECT_TRUE(list.setCurrentSelection(-1));
    EXPECT_EQ(list.currentSelection(), -1);
    list.setCurrentSelection(0);
    list.resetContent();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentSelection(), -1);
}

// The leftmost and rightmost dark pixel of a line as painted, or {-1, -1}.
std::pair<int, int> InkOf(const QImage& image, const QRect& line) {
    // Columns are scanned from left to right, so the first dark pixel fixes the left edge and each
    // later one moves the right edge. Both stay -1 on a blank line.
    std::pair<int, int> ink{-1, -1};
    for (int x = line.left(); x <= line.right() && x < image.width(); ++x) {
        for (int y = line.top(); y <= line.bottom() && y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) >= 128)
                continue;
            if (ink.first < 0)
                ink.first = x;
            ink.second = x;
        }
    }
    return ink;
}

// Tab stops are what makes columns: the text after a tab starts at the same
// place on every line, beyond the first column's text, and one stop repeats
// for the columns after it.
TEST(ListBox, ColumnsLineUpAtTheirTabStops) {
    ui::ListBox list;
    list.setTabStops({60}); // fifteen average characters
    // Each line isolates one measurement: the second column alone, the first and second together,
    // the first alone, the third alone.
    list.addString("\tX");
    list.addString("WWWWW\tX");
    list.addString("WWWWW");
    list.addString("\t\tX");
    list.resize(800, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QImage image = list.viewport()->grab().toImage();
    const auto second = InkOf(image, list.lineRect(0));
    const auto shared = InkOf(image, list.lineRect(1));
    const auto first = InkOf(image, list.lineRect(2));
    const auto third = InkOf(image, list.lineRect(3));
    ASSERT_GE(second.first, 0);
    // Right edges are compared because the left edge of this line belongs to the W's; the same X
    // at the same stop must end on the same pixel.
    EXPECT_EQ(shared.second, second.second) << "the second columns do not line up";
    EXPECT_GT(second.first, first.second) << "the second column overlaps the first";
    EXPECT_GT(third.first, second.second);
    // The third column is as far from the second as the second from the start.
    EXPECT_NEAR(third.first - second.first, second.first - first.first, 2);
}

TEST(ListBox, ADoubleClickNamesTheLine) {
    ui::ListBox list;
    list.addString("first");
    list.addString("second\tcolumn");
    list.resize(200, 100);
    list.show();
    QSignalSpy doubleClicked(&list, &ui::ListBox::lineDoubleClicked);
    const QRect line = list.lineRect(1);
    // The single click comes first and must not count as a double click, so the spy ends with
    // exactly one entry.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, line.center());
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked.front().front().toInt(), 1);
    EXPECT_EQ(list.currentSelection(), 1);
}

} // namespace
