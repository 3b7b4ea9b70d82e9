#include "pages/controls/ctrl_admin.h"
#include "panel/entry_points.h"
#include "panel/invocation_state.h"
#include "panel_test_support.h"

#include <QRadioButton>
#include <QTest>

namespace {

using testing_support::RunPanel;
using testing_support::ServiceRoot;

constexpr int kAdminPage = 4;

// Clicks the button's indicator: a click beside its text does nothing.
void ClickIndicator(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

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
        EXPECT_TRUE(admin.beginnerButton()->isChecked());
        EXPECT_FALSE(admin.advancedButton()->isChecked());
        EXPECT_TRUE(admin.classCButton()->isChecked());
        EXPECT_FALSE(admin.byClassButton()->isChecked());
    });
}

TEST(AdminPage, EachClickIsWrittenAtOnceAndCancelDoesNotUndoIt) {
    ServiceRoot root;
    WithAdminPage([&](CTRLAdmin& admin, MyPropSheet& sheet) {
        ClickIndicator(admin.advancedButton());
        EXPECT_EQ(root.value(kAdminLevelValue), 1u);
        ClickIndicator(admin.byClassButton());
        EXPECT_EQ(root.value(kGenerateCClassValue), 1u);
        ClickIndicator(admin.classCButton());
        EXPECT_EQ(root.value(kGenerateCClassValue), 0u);
        sheet.pressCancel();
    });
    EXPECT_EQ(root.value(kAdminLevelValue), 1u);
    EXPECT_EQ(root.value(kGenerateCClassValue), 0u);
}

TEST(AdminPage, StoredValuesSelectTheirButtonsAndOthersSelectNone) {
    ServiceRoot root;
    root.setValue(kAdminLevelValue, 1);
    root.setValue(kGenerateCClassValue, 7);
    WithAdminPage([&](CTRLAdmin& admin, MyPropSheet&) {
        EXPECT_TRUE(admin.advancedButton()->isChecked());
        EXPECT_FALSE(admin.classCButton()->isChecked());
        EXPECT_FALSE(admin.byClassButton()->isChecked());
        ClickIndicator(admin.beginnerButton());
        EXPECT_FALSE(admin.advancedButton()->isChecked());
        EXPECT_EQ(root.value(kAdminLevelValue), 0u);
    });
}

} // namespace
