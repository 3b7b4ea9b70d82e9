#include "ui/list_box.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ListBox, UnsortedKeepsInsertionOrderAndAnswersIndexes) {
    ui::ListBox list;
    EXPECT_EQ(list.addString("zeta"), 0);
    EXPECT_EQ(list.addString("alpha"), 1);
    EXPECT_EQ(list.insertString(0, "first"), 0);
    EXPECT_EQ(list.insertString(-1, "last"), 3);
    EXPECT_EQ(list.text(1), "zeta");
    EXPECT_EQ(list.deleteString(7), -1);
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
    EXPECT_FALSE(list.setCurrentSelection(2));
    EXPECT_EQ(list.currentSelection(), 1);
    EXPECT_TRUE(list.setCurrentSelection(-1));
    EXPECT_EQ(list.currentSelection(), -1);
    list.setCurrentSelection(0);
    list.resetContent();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentSelection(), -1);
}

TEST(ListBox, TabStopsAreDialogUnitsAndOneStopRepeats) {
    ui::ListBox list;
    const int quarter = list.fontMetrics().averageCharWidth();
    EXPECT_EQ(list.tabStopPixels(0), 0);
    EXPECT_EQ(list.tabStopPixels(1), 32 * quarter / 4);
    list.setTabStops({40});
    EXPECT_EQ(list.tabStopPixels(2), 80 * quarter / 4);
    list.setTabStops({120, 60});
    EXPECT_EQ(list.tabStopPixels(1), 60 * quarter / 4);
    EXPECT_EQ(list.tabStopPixels(2), 120 * quarter / 4);
    EXPECT_EQ(list.tabStopPixels(3), 152 * quarter / 4);
}

TEST(ListBox, ADoubleClickNamesTheLine) {
    ui::ListBox list;
    list.addString("first");
    list.addString("second\tcolumn");
    list.resize(200, 100);
    list.show();
    QSignalSpy doubleClicked(&list, &ui::ListBox::lineDoubleClicked);
    const QRect line = list.lineRect(1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, line.center());
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked.front().front().toInt(), 1);
    EXPECT_EQ(list.currentSelection(), 1);
}

} // namespace
