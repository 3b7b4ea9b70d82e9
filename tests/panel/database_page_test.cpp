/*
 * Runs database pages in a property sheet and checks what Apply and Cancel do to the modified
 * flag, the last service control and the files. DatabaseSheet loads the demo database, publishes
 * the model in g_pBootFile and adds two pages that share that model and one flag, so a change
 * marked on either page is saved by a single Apply. The tests count file creations after a reset,
 * make a creation fail or hold the root, and read the resulting boxes from a recorder.
 */
#include "model/boot_file.h"
#include "panel/database_page.h"
#include "panel/invocation_state.h"
#include "panel/panel_app.h"
#include "panel/service_channel.h"
#include "panel_test_support.h"
#include "platform/atomic_file.h"
#include "platform/save_lock.h"
#include "test_support.h"
#include "ui/message_box.h"
#include "ui/property_sheet.h"

#include <QPushButton>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

using testing_support::ServiceRoot;

// A database sheet of two pages over the demo database, both pages created.
class DatabaseSheet {
public:
    explicit DatabaseSheet(DatabaseMode mode) : sheet_("Corvane Database") {
        // The copy comes before LoadDefault, which needs the files in place to succeed.
        root_.copyDemoDatabase();
        EXPECT_TRUE(model_.LoadDefault());
        // The model is published, and the flag and last control cleared, before a page exists, so
        // page code starts from a known state.
        g_pBootFile = &model_;
        SetModified(false);
        g_dwLastControl = 0;
        first_ = new CDatabasePage("Domains", 20000, mode);
        second_ = new CDatabasePage("Hosts", 21000, mode);
        sheet_.addPage(std::unique_ptr<ui::PropertyPage>(first_));
        sheet_.addPage(std::unique_ptr<ui::PropertyPage>(second_));
        sheet_.show();
        // Visiting the second page and coming back gets both pages created and leaves the first
        // one active.
        sheet_.setActivePage(1);
        sheet_.setActivePage(0);
    }
    // The global is cleared here because model_ is destroyed right after this body. Resetting the
    // faults keeps an injected failure from reaching the next test.
    ~DatabaseSheet() {
        g_pBootFile = nullptr;
        SetModified(false);
        platform::ResetFileFaultsForTesting();
    }

    // Declared first, so the root is built before the model and the sheet and outlives them both.
    ServiceRoot root_;
    CBootFile model_;
    ui::PropertySheet sheet_;
    // Not owned here: the sheet holds both pages through the unique_ptr given to addPage, so these
    // pointers are valid only while sheet_ lives.
    CDatabasePage* first_;
    CDatabasePage* second_;
};

TEST(DatabasePage, ActivationSetsTheHelpContext) {
    DatabaseSheet db(DatabaseMode::Expert);
    db.sheet_.setActivePage(1);
    EXPECT_EQ(PanelApp().m_nHelpContext, 21000u);
    EXPECT_EQ(db.second_->helpId(), 21000u);
}

TEST(DatabasePage, OneApplySavesOnceClearsTheFlagAndAsksForAReload) {
    for (DatabaseMode mode : {DatabaseMode::Beginner, DatabaseMode::Expert}) {
        DatabaseSheet db(mode);
        QPushButton* apply = db.sheet_.button(ui::kSheetApply);
        // The change is marked on the page that is not active, yet it must enable the sheet's
        // Apply button and be saved by it.
        db.second_->MarkPageModified(true);
        EXPECT_TRUE(IsModified());
        EXPECT_TRUE(apply->isEnabled());
        // Starts the creation count at zero, so that it covers this Apply only.
        platform::ResetFileFaultsForTesting();
        const int zones = db.model_.zones.GetCount();
        db.sheet_.pressApply();
        // Only a beginner save builds the reverse zones of the demo's addresses.
        if (mode == DatabaseMode::Beginner)
            EXPECT_GT(db.model_.zones.GetCount(), zones);
        else
            EXPECT_EQ(db.model_.zones.GetCount(), zones);
        EXPECT_FALSE(IsModified());
        EXPECT_FALSE(apply->isEnabled());
        EXPECT_EQ(g_dwLastControl, platform::kControlReload);
        const int creates =
            platform::CountFileOperationsForTesting(platform::FileOperation::Create);
        EXPECT_GT(creates, 0);

        // With the flag clear, Apply writes nothing and asks for nothing.
        g_dwLastControl = 0;
        // The count is not reset in between, so an equal number afterwards means that this second
        // press created no file.
        db.sheet_.pressApply();
        EXPECT_EQ(platform::CountFileOperationsForTesting(platform::FileOperation::Create),
                  creates);
        EXPECT_EQ(g_dwLastControl, 0u);
    }
}

TEST(DatabasePage, AFailedSaveIsToldOnceAndKeepsApplyOffered) {
    DatabaseSheet db(DatabaseMode::Expert);
    db.first_->MarkPageModified(true);
    ui::MessageBoxRecorder boxes;
    platform::ResetFileFaultsForTesting();
    // Makes a file creation fail with EACCES, so the save breaks while the sheet handles Apply.
    platform::FailFileOperationForTesting(platform::FileOperation::Create, 1, EACCES);
    db.sheet_.pressApply();
    EXPECT_EQ(boxes.messages().size(), 1u) << "the second page does not save again";
    EXPECT_TRUE(IsModified());
    EXPECT_TRUE(db.sheet_.button(ui::kSheetApply)->isEnabled());
    EXPECT_EQ(g_dwLastControl, 0u);

    // With the fault gone the same Apply succeeds without marking the page again, because the
    // failed save left the flag set.
    platform::ResetFileFaultsForTesting();
    db.sheet_.pressApply();
    EXPECT_FALSE(IsModified());
    EXPECT_EQ(g_dwLastControl, platform::kControlReload);
}

// Another save of the machine (a second panel, a script) holds the root: the
// box says which root, nothing is written, and Apply stays offered.
TEST(DatabasePage, ASaveThatFindsItsRootBusySaysWhichRoot) {
    DatabaseSheet db(DatabaseMode::Beginner);
    db.first_->MarkPageModified(true);
    const std::string root = std::getenv("SystemRoot");
    // A short wait makes the save give up after 50 ms instead of holding up the test.
    platform::SetSavePatienceForTesting(std::chrono::milliseconds(50));
    ui::MessageBoxRecorder boxes;
    {
        // Holds the root for this block only, so it is free again once Apply has returned.
        testing_support::RootHeldElsewhere other(root);
        platform::ResetFileFaultsForTesting();
        db.sheet_.pressApply();
    }
    // Set again ahead of the ASSERT below, which would leave the test early and pass the short
    // wait on to later ones.
    platform::SetSavePatienceForTesting(std::chrono::milliseconds(10000));
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].text.find("\"" + root + "\""), std::string::npos)
        << boxes.messages()[0].text;
    EXPECT_EQ(platform::CountFileOperationsForTesting(platform::FileOperation::Create), 0);
    EXPECT_TRUE(IsModified());
    EXPECT_EQ(g_dwLastControl, 0u);
}

TEST(DatabasePage, BeginnerPagesAskBeforeQuittingWithChanges) {
    struct Case {
        DatabaseMode mode;
        bool modified;
        int answer;
        bool asks;
        bool closes;
    };
    // Only a beginner sheet with changes asks: Cancel then keeps it open and OK closes it. The two
    // rows that must not ask carry the Cancel answer, so a stray question would show up as a sheet
    // that stays open as well as an extra box.
    const Case cases[] = {
        {DatabaseMode::Beginner, true, platform::kAnswerCancel, true, false},
        {DatabaseMode::Beginner, true, platform::kAnswerOk, true, true},
        {DatabaseMode::Beginner, false, platform::kAnswerCancel, false, true},
        {DatabaseMode::Expert, true, platform::kAnswerCancel, false, true},
    };
    for (const Case& c : cases) {
        DatabaseSheet db(c.mode);
        if (c.modified)
            db.second_->MarkPageModified(true);
        ui::MessageBoxRecorder boxes(c.answer);
        db.sheet_.pressCancel();
        // Also guards the calls to back() below, which need at least one message.
        ASSERT_EQ(boxes.messages().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(boxes.lastText(), kQuitWarningText);
            EXPECT_EQ(boxes.messages().back().caption, kQuitWarningCaption);
            EXPECT_EQ(boxes.messages().back().buttons, platform::MessageButtons::OkCancel);
            EXPECT_EQ(boxes.messages().back().icon, platform::MessageIcon::Error);
        }
        EXPECT_EQ(db.sheet_.isVisible(), !c.closes);
        EXPECT_EQ(IsModified(), c.modified) << "quitting saves nothing";
    }
}

} // namespace
