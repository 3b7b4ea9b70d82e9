/*
 * Checks the database and debug pages of the service panel against a ServiceRoot, which holds the
 * service state and settings and logs the requests made. Each test sets up the root, opens the
 * panel with RunPanel, works the controls and reads g_dwLastControl for the code last sent. A
 * state changed while the panel is open reaches the pages on the status page's timer tick, which
 * the tests emit themselves. The debug page has two separate paths: Set to sends a level to the
 * running service, and Set Startup default stores one without sending anything.
 */
#include "pages/controls/ctrl_data.h"
#include "pages/controls/ctrl_debug.h"
#include "pages/controls/ctrl_status.h"
#include "panel/entry_points.h"
#include "panel/invocation_state.h"
#include "panel/service_channel.h"
#include "panel_test_support.h"
#include "widget_finder.h"

#include <QPushButton>
#include <QTest>

namespace {

using testing_support::RunPanel;
using testing_support::ServiceRoot;

constexpr int kDataPage = 1;
constexpr int kDebugPage = 2;

// Page must be the type that sits at the index, as the result of the cast is dereferenced. The
// function returns a reference, so it can use EXPECT but not ASSERT.
template <class Page> Page& Activate(MyPropSheet& sheet, int index) {
    EXPECT_TRUE(sheet.setActivePage(index));
    return *qobject_cast<Page*>(sheet.page(index));
}

void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST(DatabasePage, OffersItsRequestsOnlyWhileTheServiceRuns) {
    ServiceRoot root;
    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        auto& data = Activate<CTRLData>(sheet, kDataPage);
        for (QPushButton* button : {testing_support::FindControl<QPushButton>(data, "Dump"),
                                    testing_support::FindControl<QPushButton>(data, "Reload"),
                                    testing_support::FindControl<QPushButton>(data, "Check Point")})
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        root.setState("running");
        // The tick belongs to the status page, yet the database page in front must follow it and
        // enable its buttons.
        emit qobject_cast<CTRLStatus*>(sheet.page(0))->timerTicked();
        for (QPushButton* button : {testing_support::FindControl<QPushButton>(data, "Dump"),
                                    testing_support::FindControl<QPushButton>(data, "Reload"),
                                    testing_support::FindControl<QPushButton>(data, "Check Point")})
            EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    });
}

TEST(DatabasePage, SendsDumpReloadAndCheckPoint) {
    ServiceRoot root;
    // Set before the panel opens, so the buttons are enabled from the start and no tick is needed.
    root.setState("running");
    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        auto& data = Activate<CTRLData>(sheet, kDataPage);
        Click(testing_support::FindControl<QPushButton>(data, "Dump"));
        EXPECT_EQ(g_dwLastControl, 128u);
        Click(testing_support::FindControl<QPushButton>(data, "Reload"));
        EXPECT_EQ(g_dwLastControl, 129u);
        Click(testing_support::FindControl<QPushButton>(data, "Check Point"));
        EXPECT_EQ(g_dwLastControl, 134u);
    });
    // The log confirms that each request went out, where g_dwLastControl keeps only the latest
    // code.
    const std::string calls = root.calls();
    for (const char* call :
         {"control 128 (3 words)", "control 129 (3 words)", "control 134 (3 words)"})
        EXPECT_NE(calls.find(call), std::string::npos) << call;
}

TEST(DebugPage, ShowsTheStoredLevelOrNormalWhenAbsent) {
    struct LevelCase {
        // Empty means that no value is written at all, which the page treats differently from a
        // stored 0: the first selects 3, the second 0.
        std::optional<std::uint32_t> stored;
        int selected;
        const char* text;
    };
    // The list covers levels 0 to 10, so 10 is the last one that can be selected and 11 leaves no
    // selection and no text.
    for (const LevelCase c :
         {LevelCase{std::nullopt, 3, " 3 - Normal (default)"}, LevelCase{0, 0, " 0 - Disabled"},
          LevelCase{2, 2, " 2 - "}, LevelCase{10, 10, "10 - Maximal"}, LevelCase{11, -1, ""}}) {
        ServiceRoot root;
        if (c.stored)
            root.setValue(kDebugLevelValue, *c.stored);
        RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
            auto& debug = Activate<CTRLDebug>(sheet, kDebugPage);
            EXPECT_EQ(testing_support::FindControl<ui::ComboBox>(debug, "Debug level")->count(),
                      11);
            EXPECT_EQ(testing_support::FindControl<ui::ComboBox>(debug, "Debug level")
                          ->currentSelection(),
                      c.selected);
            EXPECT_EQ(testing_support::FindControl<ui::ComboBox>(debug, "Debug level")
                          ->windowText()
                          .toStdString(),
                      c.text);
        });
    }
}

TEST(DebugPage, SetToSendsTheSelectedLevelWhileTheServiceRuns) {
    ServiceRoot root;
    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        auto& debug = Activate<CTRLDebug>(sheet, kDebugPage);
        // With the service stopped there is nothing to send a level to, but the startup default is
        // only a setting and can be stored at any time.
        EXPECT_FALSE(testing_support::FindControl<QPushButton>(debug, "Set to")->isEnabled());
        EXPECT_TRUE(
            testing_support::FindControl<QPushButton>(debug, "Set Startup default")->isEnabled());
        root.setState("running");
        // Chosen before the tick, so that a tick which reloaded the stored level would be noticed.
        testing_support::FindControl<ui::ComboBox>(debug, "Debug level")->setCurrentSelection(10);
        emit qobject_cast<CTRLStatus*>(sheet.page(0))->timerTicked();
        ASSERT_TRUE(testing_support::FindControl<QPushButton>(debug, "Set to")->isEnabled());
        EXPECT_EQ(
            testing_support::FindControl<ui::ComboBox>(debug, "Debug level")->currentSelection(),
            10)
            << "a tick keeps the user's choice";
        Click(testing_support::FindControl<QPushButton>(debug, "Set to"));
        // The code is 136 plus the level: 136 + 10 = 146 here, and 136 + 0 = 136 for level 0
        // below.
        EXPECT_EQ(g_dwLastControl, 146u);
        testing_support::FindControl<ui::ComboBox>(debug, "Debug level")->setCurrentSelection(0);
        Click(testing_support::FindControl<QPushButton>(debug, "Set to"));
        EXPECT_EQ(g_dwLastControl, 136u);
    });
    const std::string calls = root.calls();
    EXPECT_NE(calls.find("debug 10 (3 words)"), std::string::npos) << calls;
    EXPECT_NE(calls.find("debug 0 (3 words)"), std::string::npos) << calls;
    EXPECT_FALSE(root.value(kDebugLevelValue)) << "Set to stores nothing";
}

TEST(DebugPage, WithoutASelectionSetToSends135) {
    ServiceRoot root;
    root.setState("running");
    // 42 is beyond the last level, so nothing is selected and the selection is -1. The same sum
    // then gives 136 - 1 = 135.
    root.setValue(kDebugLevelValue, 42);
    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        auto& debug = Activate<CTRLDebug>(sheet, kDebugPage);
        Click(testing_support::FindControl<QPushButton>(debug, "Set to"));
        EXPECT_EQ(g_dwLastControl, 135u);
    });
}

TEST(DebugPage, SetStartupDefaultStoresTheLevelShownNextTime) {
    ServiceRoot root;
    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        auto& debug = Activate<CTRLDebug>(sheet, kDebugPage);
        testing_support::FindControl<ui::ComboBox>(debug, "Debug level")->setCurrentSelection(7);
        Click(testing_support::FindControl<QPushButton>(debug, "Set Startup default"));
        EXPECT_EQ(root.value(kDebugLevelValue), 7u);
        // This choice is never stored. Leaving the page and coming back reads the setting again,
        // so 7 replaces the 1.
        testing_support::FindControl<ui::ComboBox>(debug, "Debug level")->setCurrentSelection(1);
        sheet.setActivePage(0);
        sheet.setActivePage(kDebugPage);
        EXPECT_EQ(testing_support::FindControl<ui::ComboBox>(debug, "Debug level")->windowText(),
                  " 7 -");
    });
    EXPECT_EQ(root.calls().find("debug"), std::string::npos) << "storing sends nothing";
}

TEST(DebugPage, AFailedStoreGoesBackToTheLevelRead) {
    ServiceRoot root;
    root.setValue(kDebugLevelValue, 5);
    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        auto& debug = Activate<CTRLDebug>(sheet, kDebugPage);
        // Confirms that 5 was read while the settings could still be read, so the 3 at the end
        // must come from the failed store.
        ASSERT_EQ(
            testing_support::FindControl<ui::ComboBox>(debug, "Debug level")->currentSelection(),
            5);
        // A store that deletes keys is never written.
        testing_support::WriteFile(root.registry(), testing_support::ReadFile(root.registry()) +
                                                        "\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n");
        testing_support::FindControl<ui::ComboBox>(debug, "Debug level")->setCurrentSelection(8);
        // The store fails, and the page reads the setting again instead of keeping the 8. That
        // read fails as well, so it ends at 3, the level used when no value is stored, and not at
        // the earlier 5.
        Click(testing_support::FindControl<QPushButton>(debug, "Set Startup default"));
        EXPECT_EQ(
            testing_support::FindControl<ui::ComboBox>(debug, "Debug level")->currentSelection(), 3)
            << "the read fails too: 3";
    });
}

} // namespace
