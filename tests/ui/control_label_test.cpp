/*
 * Checks that a label made for a control becomes its buddy on the same parent, and that the
 * control can then be found by the label's text.
 */
#include "ui/control_label.h"
#include "widget_finder.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(ControlLabel, NamesItsControlByTheTextAsRead) {
    // A single ampersand marks the shortcut letter and disappears; a doubled one stands for one
    // real ampersand.
    const std::pair<const char*, const char*> cases[] = {
        {"&Domain name", "Domain name"}, {"R&&D hosts", "R&D hosts"}, {"Serial", "Serial"}};
    for (const auto& [text, name] : cases) {
        QWidget page;
        auto* edit = new QLineEdit(&page);
        QLabel* label = ui::LabelFor(edit, text);
        EXPECT_EQ(label->parentWidget(), &page);
        EXPECT_EQ(label->buddy(), edit);
        EXPECT_EQ(testing_support::FindControl<QLineEdit>(page, name), edit) << text;
    }
}

} // namespace
