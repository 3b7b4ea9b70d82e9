/*
 * Drives a property sheet of logging pages and compares the order in which it calls them. A page
 * is initialised on its first activation, asked before it is left, applied or cancelled once
 * created, and destroyed when the sheet closes. The pages share one log, and their flags let a
 * test make one of them refuse a step. Further tests cover the buttons, help, menu commands and
 * page timers.
 */
#include "ui/property_sheet.h"

#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A page that logs what the sheet calls and answers as told.
class LoggingPage : public ui::PropertyPage {
public:
    // The page keeps a reference to the log, so the log must outlive it.
    LoggingPage(const QString& title, std::vector<std::string>& log)
        : ui::PropertyPage(title), log_(log) {}

    void onInitDialog() override { note("init"); }
    // The comma operator writes the log entry first and then yields the answer, so a refused call
    // is logged too.
    bool onSetActive() override { return note("active"), true; }
    bool onKillActive() override { return note("leave"), allowLeave; }
    bool onApply() override { return note("apply"), allowApply; }
    bool onQueryCancel() override { return note("querycancel"), allowCancel; }
    void onCancel() override { note("cancel"); }
    void onDestroy() override { note("destroy"); }

    bool allowLeave = true;
    bool allowApply = true;
    bool allowCancel = true;

private:
    // An entry is the page title and the call, such as "A:init".
    void note(const char* what) { log_.push_back(title().toStdString() + ":" + what); }
    std::vector<std::string>& log_;
};

class Sheet : public ::testing::Test {
protected:
    Sheet() : sheet("Sheet") {
        for (const char* title : {"A", "B", "C"}) {
            // The sheet takes ownership of the page; the raw pointer is kept so that a test can
            // set flags on it later.
            auto page = std::make_unique<LoggingPage>(title, log);
            pages.push_back(page.get());
            sheet.addPage(std::move(page));
        }
    }

    // Declared before the sheet and so destroyed after it, which keeps the log valid for any page
    // call made while the sheet goes away.
    std::vector<std::string> log;
    std::vector<LoggingPage*> pages;
    ui::PropertySheet sheet;
};

using Log = std::vector<std::string>;

TEST_F(Sheet, PagesAreCreatedWhenFirstActivatedAndDestroyedWhenItCloses) {
    sheet.show();
    EXPECT_EQ(log, (Log{"A:init", "A:active"}));
    // Jumps over B, which therefore never appears in the log. On the way back A is only activated,
    // not initialised again.
    sheet.setActivePage(2);
    sheet.setActivePage(0);
    EXPECT_EQ(log,
              (Log{"A:init", "A:active", "A:leave", "C:init", "C:active", "C:leave", "A:active"}));
    log.clear();
    sheet.pressOk();
    // Only pages whose window exists take part in apply.
    EXPECT_EQ(log, (Log{"A:leave", "A:apply", "C:apply", "A:destroy", "C:destroy"}));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(Sheet, APageThatRefusesToBeLeftStaysInFront) {
    sheet.show();
    pages[0]->allowLeave = false;
    // The refusal comes before the target page is touched, so B is not even created. OK has to
    // leave the active page as well and is stopped by the same flag.
    EXPECT_FALSE(sheet.setActivePage(1));
    EXPECT_EQ(sheet.activeIndex(), 0);
    EXPECT_FALSE(pages[1]->isCreated());
    sheet.pressOk();
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(Sheet, AFailedApplyKeepsTheSheetOpenOnThatPage) {
    sheet.show();
    sheet.setActivePage(1);
    // A is created but not in front. OK passes B's leave check, then A refuses to apply and is
    // brought forward.
    pages[0]->allowApply = false;
    sheet.pressOk();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.activeIndex(), 0);
}

TEST_F(Sheet, CancelAsksTheActivePageThenTellsEveryCreatedPage) {
    sheet.show();
    sheet.setActivePage(1);
    // Only the active page is asked, and its refusal ends the cancel before any page is told, so
    // the log holds a single entry.
    pages[1]->allowCancel = false;
    log.clear();
    sheet.pressCancel();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(log, (Log{"B:querycancel"}));
    pages[1]->allowCancel = true;
    log.clear();
    sheet.pressCancel();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    // After the consent every created page gets its cancel before the first is destroyed; C was
    // never opened and gets neither.
    EXPECT_EQ(log, (Log{"B:querycancel", "A:cancel", "B:cancel", "A:destroy", "B:destroy"}));
}

TEST_F(Sheet, ApplyNowIsEnabledWhileAnyPageIsModified) {
    QPushButton* apply = sheet.button(ui::kSheetApply);
    sheet.show();
    EXPECT_FALSE(apply->isEnabled());
    // A stays modified while B is set and cleared again, so the button must follow all pages and
    // not just the last change.
    pages[0]->setModified(true);
    sheet.setActivePage(1);
    pages[1]->setModified(true);
    pages[1]->setModified(false);
    EXPECT_TRUE(apply->isEnabled());
    sheet.pressApply();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(pages[0]->isModified());
    EXPECT_TRUE(sheet.isVisible());
}

// The cases differ by one bit each from 7: without 1 the OK button goes, without 4 Apply goes. The
// same sheet is reused, so a new mask must also work on a sheet already shown.
TEST_F(Sheet, TheButtonMaskChoosesTheStandardButtons) {
    struct MaskCase {
        unsigned mask;
        bool ok, cancel, apply;
    };
    for (const MaskCase c : {MaskCase{7, true, true, true}, MaskCase{6, false, true, true},
                             MaskCase{3, true, true, false}}) {
        sheet.setButtonMask(c.mask);
        sheet.show();
        EXPECT_EQ(sheet.button(ui::kSheetOk)->isVisible(), c.ok) << c.mask;
        EXPECT_EQ(sheet.button(ui::kSheetCancel)->isVisible(), c.cancel) << c.mask;
        EXPECT_EQ(sheet.button(ui::kSheetApply)->isVisible(), c.apply) << c.mask;
    }
}

TEST_F(Sheet, HelpAndMenuCommandsReachTheirHandlers) {
    int helped = 0;
    int commanded = 0;
    // The sheet is not shown yet, so isVisible would be false for any child; isVisibleTo tells
    // whether the button itself is hidden.
    EXPECT_FALSE(sheet.helpButton()->isVisibleTo(&sheet));
    sheet.setHelpHandler([&] { ++helped; });
    sheet.addMenuCommand("&About", [&] { ++commanded; });
    sheet.show();
    QTest::keyClick(&sheet, Qt::Key_F1);
    sheet.helpButton()->click();
    // F1 and the button each call the handler once.
    EXPECT_EQ(helped, 2);

    const std::unique_ptr<QMenu> menu = sheet.makeContextMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    // The added command comes after a separator, so one command makes two actions.
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), "&About");
    actions[1]->trigger();
    EXPECT_EQ(commanded, 1);
}

TEST_F(Sheet, PageTimersTickUntilTheSheetCloses) {
    class TickingPage : public ui::PropertyPage {
    public:
        TickingPage() : ui::PropertyPage("T") {}
        // The timer answers its own id, 1, and each tick adds that id, so the sum counts the
        // ticks.
        void onInitDialog() override { EXPECT_EQ(setTimer(1, 5), 1); }
        void onTimer(int id) override { ticks += id; }
        int ticks = 0;
    };
    ui::PropertySheet timed("Timed");
    auto page = std::make_unique<TickingPage>();
    TickingPage* ticking = page.get();
    timed.addPage(std::move(page));
    timed.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticking->ticks >= 2; }, 2000));
    timed.pressCancel();
    // Closing stops the timer but does not delete the page, which the sheet still owns here, so
    // the pointer can be read.
    EXPECT_FALSE(ticking->hasTimer(1));
}

} // namespace
