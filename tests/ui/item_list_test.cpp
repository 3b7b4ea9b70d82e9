// The lines of list and combo boxes: sorted inserts, bulk fills and replaced
// texts must land where a walk from the top with CompareItemText puts them.
#include "ui/combo_box.h"
#include "ui/list_box.h"
#include "ui/text_order.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Case, digits, blanks, tabs, punctuation around the letters, non-ASCII
// bytes (é and É differ: only ASCII letters are folded), prefixes, equal keys.
const QStringList kTrickyTexts = {
    "beta",  "Beta",       "BETA",       "b\tcolumn", "b column",     "b",           "",
    "10",    " 9 -",       "9",          "_under",    "[..]",         "[zones]",     "Zone",
    "zone1", "\u00e9cole", "\u00c9cole", "ecole",     "Ecole",        "z\u00fcrich", "zz",
    "~last", "a.b",        "a-b",        "A_B",       "\u4e2d\u6587", "host-a",      "host",
};

// Sequential sorted insertion as a walk from the top does it: before the
// first line that sorts after the new one.
QStringList WalkedOrder(const QStringList& texts) {
    // A line equal to the new text does not stop the walk, so equal keys keep the order they were
    // added in: "beta", "Beta", "BETA" stay in that order. When no line sorts after the text, the
    // place is the end and the insert appends.
    QStringList lines;
    for (const QString& text : texts) {
        const auto place = std::find_if(lines.begin(), lines.end(), [&](const QString& line) {
            return ui::CompareItemText(line, text) > 0;
        });
        lines.insert(place, text);
    }
    return lines;
}

// Needs only count() and text(int), so the same reading serves the list box and the combo box.
template <class Box> QStringList Lines(const Box& box) {
    QStringList lines;
    for (int i = 0; i < box.count(); ++i)
        lines << box.text(i);
    return lines;
}

// Fills one list line by line, a combo box the same way and a second list in bulk, then compares
// all three with the order of the walk.
TEST(SortedItems, InsertsBulkFillsAndBothBoxesKeepTheWalkedOrder) {
    const QStringList expected = WalkedOrder(kTrickyTexts);
    ui::ListBox list(ui::ItemOrder::Sorted);
    ui::ComboBox combo(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted);
    ui::ListBox filled(ui::ItemOrder::Sorted);
    std::vector<ui::ItemLine> bulk;
    for (int i = 0; i < kTrickyTexts.size(); ++i) {
        // The data goes to the index that addString answers, not to i, because a sorted list puts
        // the line wherever its text belongs. Later inserts push lines down, and the data has to
        // move with them.
        list.setItemData(list.addString(kTrickyTexts[i]), i);
        combo.addString(kTrickyTexts[i]);
        bulk.push_back({kTrickyTexts[i], static_cast<quintptr>(i)});
    }
    // A bulk fill in two parts merges the second into the first.
    std::vector<ui::ItemLine> second(bulk.begin() + 10, bulk.end());
    // The tail was copied to its own vector first, since this cut drops everything from the
    // eleventh line on.
    bulk.resize(10);
    filled.addStrings(std::move(bulk));
    filled.addStrings(std::move(second));
    EXPECT_EQ(Lines(list), expected);
    EXPECT_EQ(Lines(combo), expected);
    EXPECT_EQ(Lines(filled), expected);
    // Each text was stored with its index in kTrickyTexts both ways, so equal data here means that
    // the bulk fill kept every text and its data together.
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(filled.itemData(i), list.itemData(i)) << "line " << i;
}

// Thousands of lines, many equal without regard to case: the order, the data,
// removals and searches must hold across the list's inner chunks.
TEST(SortedItems, ManyLinesKeepOrderAndDataThroughInsertsAndRemovals) {
    QStringList texts;
    for (int i = 0; i < 5000; ++i)
        texts << kTrickyTexts[(i * 7919) % kTrickyTexts.size()] + QString::number(i % 97);
    std::vector<std::pair<QString, int>> expected;
    for (int i = 0; i < texts.size(); ++i)
        expected.emplace_back(texts[i], i);
    // The sort must be stable: equal keys then stay in the order of adding, which is where
    // repeated inserts behind the last equal line put them. An unstable sort could swap them and
    // fail the data checks below.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return ui::CompareItemText(a.first, b.first) < 0;
    });

    ui::ListBox list(ui::ItemOrder::Sorted);
    for (int i = 0; i < texts.size(); ++i)
        list.setItemData(list.addString(texts[i]), i);
    // Stops the test on a wrong count, because the loop below uses the list's indexes on the
    // expected vector.
    ASSERT_EQ(list.count(), texts.size());
    for (int i = 0; i < list.count(); ++i) {
        ASSERT_EQ(list.text(i), expected[i].first) << "line " << i;
        ASSERT_EQ(list.itemData(i), quintptr(expected[i].second)) << "line " << i;
    }
    for (int i = list.count() - 1; i >= 0; i -= 3) {
        list.deleteString(i);
        expected.erase(expected.begin() + i);
    }
    ASSERT_EQ(list.count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.count(); i += 101)
        ASSERT_EQ(list.itemData(i), quintptr(expected[i].second)) << "line " << i;
    // The last line starts with the Chinese text, whose bytes sort highest, so toUpper leaves it
    // findable. On an accented letter it would change more than the search folds.
    const QString last = expected.back().first;
    EXPECT_EQ(list.text(list.findStringExact(last.toUpper())).compare(last, Qt::CaseInsensitive),
              0);
    // "~~~" sorts after all the ASCII texts, "~last" included, and before the accented and Chinese
    // ones. The line therefore lands strictly inside the list, and both neighbours read below
    // exist.
    const int moved = list.setString(0, "~~~");
    ASSERT_GT(moved, 0);
    ASSERT_LT(moved, list.count() - 1);
    EXPECT_EQ(list.itemData(moved), quintptr(expected.front().second));
    // The line before may be equal, the line after must be greater: a moved line goes behind its
    // equals, just as a new one does.
    EXPECT_LE(ui::CompareItemText(list.text(moved - 1), "~~~"), 0);
    EXPECT_GT(ui::CompareItemText(list.text(moved + 1), "~~~"), 0);
}

TEST(SortedItems, ReplacedTextMovesToItsPlaceWithItsData) {
    ui::ListBox list(ui::ItemOrder::Sorted);
    // The first letter of each text serves as its data, so the line that began as "delta" can be
    // recognised by 'd' after its text changes.
    for (const char* text : {"alpha", "delta", "mike", "tango"})
        list.setItemData(list.addString(text), text[0]);
    list.setCurrentSelection(1);
    // The answer is the index after the move: without "delta" three lines remain, and "zulu" goes
    // behind them at 3.
    EXPECT_EQ(list.setString(1, "zulu"), 3);
    EXPECT_EQ(Lines(list), (QStringList{"alpha", "mike", "tango", "zulu"}));
    EXPECT_EQ(list.itemData(3), quintptr('d'));
    EXPECT_EQ(list.currentSelection(), 3) << "the selection follows its line";
    // "Aa" sorts before "alpha" because the second letter decides once case is folded, so the line
    // travels from the bottom to the top.
    EXPECT_EQ(list.setString(3, "Aa"), 0);
    EXPECT_EQ(list.setString(0, "Ab"), 0) << "a line that stays in place";
    EXPECT_EQ(list.itemData(0), quintptr('d'));
    // Four lines end at index 3, so 4 is out of range and is answered with -1.
    EXPECT_EQ(list.setString(4, "x"), -1);

    ui::ListBox unsorted;
    unsorted.addString("one");
    unsorted.addString("two");
    int data = 7;
    unsorted.setItemPointer(0, &data);
    // Without sorting the new text stays at its index, though "zzz" would sort after "two", and
    // the pointer stored with the line survives.
    EXPECT_EQ(unsorted.setString(0, "zzz"), 0);
    EXPECT_EQ(unsorted.itemPointer<int>(0), &data);
}

TEST(SortedItems, ExactAndPrefixSearchFoldAsciiCaseOnly) {
    ui::ListBox list(ui::ItemOrder::Sorted);
    ui::ComboBox combo(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted);
    for (const char* text : {"\u00e9cole", "Example.com", "example.net", "exam"}) {
        list.addString(QString::fromUtf8(text));
        combo.addString(QString::fromUtf8(text));
    }
    // The expected indexes of the whole-text search and of the prefix search, with -1 for no
    // match.
    struct Case {
        const char* text;
        int exact;
        int prefix;
    };
    // Sorted: exam, Example.com, example.net, école.
    const Case cases[] = {
        {"EXAMPLE.COM", 1, 1},  {"exam", 0, 0},       {"EXAMPLE", -1, 1}, {"example.n", -1, 2},
        {"\u00c9cole", -1, -1}, {"\u00e9COLE", 3, 3}, {"\u00e9c", -1, 3}, {"x", -1, -1},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(list.findStringExact(text), c.exact) << c.text;
        EXPECT_EQ(combo.findStringExact(text), c.exact) << c.text;
        EXPECT_EQ(list.findString(text), c.prefix) << c.text;
        EXPECT_EQ(combo.findString(text), c.prefix) << c.text;
    }
    list.setCurrentSelection(3);
    // selectString goes by prefix and also selects what it finds, moving the selection from 3 to
    // 1.
    EXPECT_EQ(list.selectString("example."), 1);
    EXPECT_EQ(list.currentSelection(), 1);
    EXPECT_EQ(list.selectString("nothing"), -1);
    EXPECT_EQ(list.currentSelection(), 1) << "no match leaves the selection";
    EXPECT_EQ(combo.selectString("EXAMPLE.N"), 2);
    EXPECT_EQ(combo.currentSelection(), 2);
}

TEST(ListBoxSignals, SelectionSignalComesFromTheUserOnly) {
    ui::ListBox list;
    for (const char* text : {"one", "two", "three"})
        list.addString(text);
    list.resize(200, 120);
    list.show();
    // The calls that follow select, clear, insert, delete the selected line and empty the list,
    // and none of them may reach the spy.
    QSignalSpy byUser(&list, &ui::ListBox::selectionChangedByUser);
    list.setCurrentSelection(0);
    list.setCurrentSelection(-1);
    list.insertString(0, "zero");
    list.setCurrentSelection(1);
    list.deleteString(1);
    list.resetContent();
    EXPECT_EQ(byUser.count(), 0);

    for (const char* text : {"one", "two", "three"})
        list.addString(text);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.lineRect(1).center());
    ASSERT_EQ(byUser.count(), 1);
    EXPECT_EQ(byUser.takeFirst().front().toInt(), 1);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_EQ(byUser.count(), 1);
    EXPECT_EQ(byUser.takeFirst().front().toInt(), 2);
    EXPECT_EQ(list.currentSelection(), 2);
}

TEST(ComboBoxSignals, ListOpeningAndUserChoiceAreSignalled) {
    ui::ComboBox combo(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted);
    combo.addString("b");
    combo.show();
    QSignalSpy opening(&combo, &ui::ComboBox::listOpening);
    QSignalSpy byUser(&combo, &ui::ComboBox::selectionChangedByUser);
    // A page refills the list as it opens.
    QObject::connect(&combo, &ui::ComboBox::listOpening, &combo, [&] {
        combo.resetContent();
        combo.addString("a");
        combo.addString("c");
    });
    // The handler runs while the popup opens and replaces the single "b" with "a" and "c", hence
    // one signal and two lines.
    combo.showPopup();
    EXPECT_EQ(opening.count(), 1);
    EXPECT_EQ(combo.count(), 2);
    combo.hidePopup();
    combo.setCurrentSelection(1);
    EXPECT_EQ(byUser.count(), 0);
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Up);
    ASSERT_EQ(byUser.count(), 1);
    EXPECT_EQ(byUser.front().front().toInt(), 0);
}

} // namespace
