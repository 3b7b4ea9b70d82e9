/*
 * Checks the about box first on its own and then as the panels offer it, from the context menu and
 * from a system command. The sheet tests run an entry point through RunPanel, whose callback gets
 * the sheet while it is up. Where the box itself opens, CloseAboutBoxWhenShown has to be called
 * first, since its hook clicks the box away and counts it.
 */
#include "modal_support.h"
#include "panel/about_dlg.h"
#include "panel/entry_points.h"
#include "panel_test_support.h"
#include "platform/product.h"

#include <QMenu>
#include <QTest>

namespace {

using testing_support::RunPanel;
using testing_support::ServiceRoot;

TEST(AboutBox, ShowsTheProductLineAndClosesOnALeftClick) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Window");
    EXPECT_EQ(about.productLine().toStdString(),
              platform::g_strProductName + " Panels " + platform::g_strProductVersion);
    // The comparison above is built from the same globals as the product line, so this literal is
    // what pins the wording.
    EXPECT_TRUE(about.productLine().startsWith("Corvane Panels Version "));
    about.show();
    QTest::mouseClick(&about, Qt::RightButton);
    EXPECT_TRUE(about.isVisible());
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(about.isVisible());
    // 1 is QDialog::Accepted: the click accepts the box.
    EXPECT_EQ(about.result(), 1);
}

TEST(AboutBox, EverySheetOffersItAtTheEndOfItsMenu) {
    ServiceRoot root;
    root.copyDemoDatabase();
    for (void (*entry)() : {CallDNSBeginnerPanel, CallDNSExpertPanel, CallDNSServicePanel}) {
        EXPECT_EQ(RunPanel(entry,
                           [](MyPropSheet& sheet) {
                               const std::unique_ptr<QMenu> menu = sheet.makeContextMenu();
                               const QList<QAction*> actions = menu->actions();
                               // Keeps the index size() - 2 below in range.
                               ASSERT_GE(actions.size(), 2);
                               EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
                               EXPECT_EQ(actions.back()->text(), "&About DNS Control Panel");
                           }),
                  1);
    }
}

// Arms the hook for one box, so it is called again before each opening. The counter is held by
// reference and must outlive the hook.
void CloseAboutBoxWhenShown(int& shown) {
    testing_support::OnNextModal([&shown](QWidget* modal) {
        auto* about = qobject_cast<CAboutDlg*>(modal);
        ASSERT_NE(about, nullptr);
        ++shown;
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 5));
    });
}

TEST(AboutBox, TheAboutCommandOpensItAndAClickClosesIt) {
    ServiceRoot root;
    int shown = 0;
    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        CloseAboutBoxWhenShown(shown);
        // The temporary menu lives until the end of this statement, so its action is still there
        // while trigger() runs.
        sheet.makeContextMenu()->actions().back()->trigger();
        // The low four bits of a system command are the system's own.
        CloseAboutBoxWhenShown(shown);
        sheet.OnSysCommand(MyPropSheet::kAboutCommand | 3);
        EXPECT_TRUE(sheet.isVisible());
    });
    // One box from the menu and one from the system command.
    EXPECT_EQ(shown, 2);
}

} // namespace
