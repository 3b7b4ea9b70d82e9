/*
 * Checks the combo box in two of its kinds: a sorted list to choose from, and an edit field with
 * entries below it. The tests go through indexes, item data and the window text, which have to
 * stay consistent with one another.
 */
#include "ui/combo_box.h"

#include <gtest/gtest.h>

namespace {

TEST(ComboBox, DropDownListStartsWithoutSelectionAndCarriesItemData) {
    ui::ComboBox combo(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted);
    // "secondary" is stored at 0 with 2; "primary" then sorts in before it, and the data must move
    // along to index 1.
    combo.setItemData(combo.addString("secondary"), 2);
    combo.setItemData(combo.addString("primary"), 1);
    EXPECT_EQ(combo.currentSelection(), -1);
    EXPECT_EQ(combo.text(0), "primary");
    EXPECT_EQ(combo.itemData(0), 1u);
    EXPECT_EQ(combo.itemData(1), 2u);
    EXPECT_TRUE(combo.setCurrentSelection(1));
    EXPECT_EQ(combo.windowText(), "secondary");
    // With two entries index 2 is out of range and refused, while -1 is accepted and clears the
    // selection.
    EXPECT_FALSE(combo.setCurrentSelection(2));
    EXPECT_TRUE(combo.setCurrentSelection(-1));
    EXPECT_EQ(combo.currentSelection(), -1);
    combo.setWindowText("PRIMARY");
    EXPECT_EQ(combo.currentSelection(), 0);
    // The result is the number of entries left, or -1 for an index that does not exist.
    EXPECT_EQ(combo.deleteString(0), 1);
    EXPECT_EQ(combo.deleteString(5), -1);
}

TEST(ComboBox, EditableKeepsTypedTextWhileEntriesAreAdded) {
    ui::ComboBox combo(ui::ComboKind::Editable);
    combo.setWindowText("typed.example.");
    combo.addString("example.com");
    combo.addString("example.net");
    EXPECT_EQ(combo.windowText(), "typed.example.");
    EXPECT_EQ(combo.currentSelection(), -1);
    EXPECT_EQ(combo.findStringExact("EXAMPLE.NET"), 1);
    combo.setCurrentSelection(1);
    EXPECT_EQ(combo.windowText(), "example.net");
}

} // namespace
