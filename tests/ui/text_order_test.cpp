/*
 * Pins the order of CompareItemText with pairs of texts, then checks that a sorted list box and a
 * sorted combo box place their lines by the same order.
 */
#include "ui/combo_box.h"
#include "ui/list_box.h"
#include "ui/text_order.h"

#include <gtest/gtest.h>

namespace {

// The first text must sort strictly before the second.
struct OrderCase {
    const char* before;
    const char* after;
};

// Byte order with ASCII letters lowered: a locale order would put "_x" after
// "Ax", and ignore the blanks that order the debug levels.
const OrderCase kOrderCases[] = {
    {" 9 -", "10 - Maximal"}, {"_x", "Ax"},        {"abc", "ABD"},
    {"Zone", "zone1"},        {"a b", "ab"},       {"10.1", "10.10"},
    {"host", "host-a"},       {"Host-A", "hostb"}, {"", "a"},
};

TEST(TextOrder, ComparesBytesWithAsciiLettersLowered) {
    for (const OrderCase& c : kOrderCases) {
        // Each pair is compared both ways, so the sign must flip with the arguments. "_x" comes
        // before "Ax" because '_' is 0x5f and the lowered 'a' is 0x61; the raw 'A', 0x41, would
        // reverse them.
        EXPECT_LT(ui::CompareItemText(c.before, c.after), 0) << c.before << " < " << c.after;
        EXPECT_GT(ui::CompareItemText(c.after, c.before), 0) << c.after << " > " << c.before;
    }
    EXPECT_EQ(ui::CompareItemText("Corvane", "cORVANE"), 0);
}

TEST(TextOrder, SortedBoxesPlaceLinesByIt) {
    const std::vector<QString> added = {"beta", "_under", "Alpha", "alpha2", " 3", "10"};
    const std::vector<QString> sorted = {" 3", "10", "_under", "Alpha", "alpha2", "beta"};
    ui::ListBox list(ui::ItemOrder::Sorted);
    ui::ComboBox combo(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted);
    for (const QString& text : added) {
        list.addString(text);
        combo.addString(text);
    }
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i) {
        EXPECT_EQ(list.text(i), sorted[i]);
        EXPECT_EQ(combo.text(i), sorted[i]);
    }
}

} // namespace
