/*
 * Checks that two pairs of radio buttons follow two stored service values: level 0 is Beginner and
 * 1 Advanced, generation 0 is the C class default and 1 the choice by address class. A test
 * prepares a ServiceRoot, then WithAdminPage opens the panel and hands over the page. Stored
 * values must be set before that call, since the buttons are examined as the page shows them on
 * opening.
 */
#include "pages/controls/ctrl_admin.h"
#include "panel/entry_points.h"
#include "panel/invocation_state.h"
#include "panel_test_support.h"
#include "widget_finder.h"

#include <QRadioButton>
#include <QTest>

namespace {

using testing_support::RunPanel;
using testing_support::ServiceRoot;

// Used both to bring the page to the front and to fetch it; the cast to CTRLAdmin gives null if
// another page stands at this position.
constexpr int kAdminPage = 4;

// Clicks the button's indicator: a click beside its text does nothing.
void ClickIndicator(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Runs the steps while the sheet is up and expects the panel to return 1, also when the steps
// press Cancel.
void WithAdminPage(const std::function<void(CTRLAdmin&, MyPropSheet&)>& steps) {
    EXPECT_EQ(RunPanel(CallDNSServicePanel,
                       [&](MyPropSheet& sheet) {
                           EXPECT_TRUE(sheet.setActivePage(kAdminPage));
                           steps(*qobject_cast<CTRLAdmin*>(sheet.page(kAdminPage)), sheet);
                       }),
              1);
}

TEST(AdminPage, WithNothingStoredSelectsBeginnerAndClassC) {
    ServiceRoot root;
    WithAdminPage([](CTRLAdmin& admin, MyPropSheet&) {
        EXPECT_TRUE(testing_support::FindControl<QRadioButton>(admin, "Beginner")->isChecked());
        EXPECT_FALSE(testing_support::FindControl<QRadioButton>(admin, "Advanced")->isChecked());
        EXPECT_TRUE(
            testing_support::FindControl<QRadioButton>(admin, "C class based generation (Default)")
                ->isChecked());
        EXPECT_FALSE(
            testing_support::FindControl<QRadioButton>(admin, "Based on address class (A, B or C)")
                ->isChecked());
    });
}

TEST(AdminPage, EachClickIsWrittenAtOnceAndCancelDoesNotUndoIt) {
    ServiceRoot root;
    WithAdminPage([&](CTRLAdmin& admin, MyPropSheet& sheet) {
        ClickIndicator(testing_support::FindControl<QRadioButton>(admin, "Advanced"));
        EXPECT_EQ(root.value(kAdminLevelValue), 1u);
        ClickIndicator(testing_support::FindControl<QRadioButton>(
            admin, "Based on address class (A, B or C)"));
        EXPECT_EQ(root.value(kGenerateCClassValue), 1u);
        ClickIndicator(testing_support::FindControl<QRadioButton>(
            admin, "C class based generation (Default)"));
        // Going from 1 back to 0 shows that the default is written out, not merely assumed where
        // no value is stored.
        EXPECT_EQ(root.value(kGenerateCClassValue), 0u);
        sheet.pressCancel();
    });
    // Read again once the panel has closed, so a value restored by Cancel would show here.
    EXPECT_EQ(root.value(kAdminLevelValue), 1u);
    EXPECT_EQ(root.value(kGenerateCClassValue), 0u);
}

TEST(AdminPage, StoredValuesSelectTheirButtonsAndOthersSelectNone) {
    ServiceRoot root;
    root.setValue(kAdminLevelValue, 1);
    // 7 is neither 0 nor 1, so both generation buttons must stay unchecked instead of falling back
    // to the default.
    root.setValue(kGenerateCClassValue, 7);
    WithAdminPage([&](CTRLAdmin& admin, MyPropSheet&) {
        EXPECT_TRUE(testing_support::FindControl<QRadioButton>(admin, "Advanced")->isChecked());
        EXPECT_FALSE(
            testing_support::FindControl<QRadioButton>(admin, "C class based generation (Default)")
                ->isChecked());
        EXPECT_FALSE(
            testing_support::FindControl<QRadioButton>(admin, "Based on address class (A, B or C)")
                ->isChecked());
        ClickIndicator(testing_support::FindControl<QRadioButton>(admin, "Beginner"));
        EXPECT_FALSE(testing_support::FindControl<QRadioButton>(admin, "Advanced")->isChecked());
        EXPECT_EQ(root.value(kAdminLevelValue), 0u);
    });
}

} // namespace
