/*
 * Runs the status page's "Service messages" list against a real event log: each test appends text
 * to the log of its own ServiceRoot, opens the panel, calls RefreshStatus and compares the list
 * with what was written. The list begins at the newest "starting" message once another record
 * follows it, or at the first record when there is none. The page tracks the log through globals
 * such as g_nStartRecord and g_nEventRecords, which outlive one panel run, so emptied logs and
 * reopened panels have their own cases. New records reach the list only when the page refreshes.
 */
#include "pages/controls/ctrl_status.h"
#include "panel/entry_points.h"
#include "panel/invocation_state.h"
#include "panel_test_support.h"
#include "ui/message_box.h"
#include "widget_finder.h"

#include <QScrollBar>
#include <QTest>

namespace {

using testing_support::RunPanel;
using testing_support::ServiceRoot;

std::vector<std::string> Lines(const ui::ListBox& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.text(i).toStdString());
    return lines;
}

using Lines_ = std::vector<std::string>;

ui::ListBox& EventLines(CTRLStatus& page) {
    return *testing_support::FindControl<ui::ListBox>(page, "Service messages");
}

// An ASSERT that fails inside the lambda, or inside `steps`, returns from that lambda alone; the
// test body then goes on after WithStatusPage. Page 0 of the sheet has to be the status page.
void WithStatusPage(const std::function<void(CTRLStatus&)>& steps) {
    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        auto* page = qobject_cast<CTRLStatus*>(sheet.page(0));
        ASSERT_NE(page, nullptr);
        steps(*page);
    });
}

class EventList : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the log starts afresh, while the record globals
    // carry over between tests run in one process.
    ServiceRoot root;
};

TEST_F(EventList, ListsWhatTheServiceSaidSinceItsLastStart) {
    // One record per line, counted from one: the second "starting" is record 3, so records 3 and 4
    // are listed and the first two are left out.
    root.appendEvents("starting Corvane\nold message\nstarting Corvane\nloaded 3 zones\n");
    WithStatusPage([&](CTRLStatus& page) {
        EXPECT_EQ(g_nStartRecord, 3u);
        EXPECT_EQ(Lines(EventLines(page)), (Lines_{"starting Corvane", "loaded 3 zones"}));
        root.appendEvents("zone example.com loaded\n");
        page.RefreshStatus();
        // A refresh with nothing new in the log must not list the last message a second time.
        page.RefreshStatus();
        EXPECT_EQ(Lines(EventLines(page)),
                  (Lines_{"starting Corvane", "loaded 3 zones", "zone example.com loaded"}));
    });
}

TEST_F(EventList, ANewStartingMessageRestartsTheList) {
    root.appendEvents("starting Corvane\nrunning\n");
    WithStatusPage([&](CTRLStatus& page) {
        ASSERT_EQ(EventLines(page).count(), 2);
        // The log now holds five records and the newest start is the fourth, so "Corvane stopping"
        // is dropped along with the first two.
        root.appendEvents("Corvane stopping\nstarting Corvane again\nready\n");
        page.RefreshStatus();
        EXPECT_EQ(Lines(EventLines(page)), (Lines_{"starting Corvane again", "ready"}));
    });
}

TEST_F(EventList, ALogWithoutAStartIsListedWhole) {
    root.appendEvents("first\nsecond\n");
    WithStatusPage([&](CTRLStatus& page) {
        // Records count from one, so 0 can stand for "no start found".
        EXPECT_EQ(g_nStartRecord, 0u);
        EXPECT_EQ(Lines(EventLines(page)), (Lines_{"first", "second"}));
    });
}

TEST_F(EventList, ANewestStartingMessageWaitsForTheNextEvent) {
    root.appendEvents("old\nstarting Corvane\n");
    WithStatusPage([&](CTRLStatus& page) {
        // Both records are counted, yet nothing is shown while the start is the newest one. The
        // next event brings the start line in with it, so it is held back and not lost.
        EXPECT_EQ(g_nEventRecords, 2u);
        EXPECT_EQ(EventLines(page).count(), 0);
        root.appendEvents("ready\n");
        page.RefreshStatus();
        EXPECT_EQ(Lines(EventLines(page)), (Lines_{"starting Corvane", "ready"}));
    });
}

TEST_F(EventList, AnEmptyLogListsItsFirstMessages) {
    WithStatusPage([&](CTRLStatus& page) {
        EXPECT_EQ(EventLines(page).count(), 0);
        root.appendEvents("starting Corvane\nready\n");
        page.RefreshStatus();
        EXPECT_EQ(Lines(EventLines(page)), (Lines_{"starting Corvane", "ready"}));
    });
    // A later panel of the same process on an emptied log loses nothing either.
    testing_support::WriteFile(root.eventLog(), "");
    // The first panel ended at two records and this log grows to two again; a count left over from
    // that run would make both look already listed.
    WithStatusPage([&](CTRLStatus& page) {
        root.appendEvents("zone loaded\nready\n");
        page.RefreshStatus();
        EXPECT_EQ(Lines(EventLines(page)), (Lines_{"zone loaded", "ready"}));
    });
}

TEST_F(EventList, AClearedLogEmptiesTheListAndNewMessagesFollow) {
    root.appendEvents("starting Corvane\nready\n");
    WithStatusPage([&](CTRLStatus& page) {
        ASSERT_EQ(EventLines(page).count(), 2);
        testing_support::WriteFile(root.eventLog(), "");
        // The record count falls from two to none here, which has to clear the lines already
        // shown.
        page.RefreshStatus();
        EXPECT_EQ(EventLines(page).count(), 0);
        root.appendEvents("after clearing\n");
        page.RefreshStatus();
        EXPECT_EQ(Lines(EventLines(page)), (Lines_{"after clearing"}));
    });
}

TEST_F(EventList, RecordsOfAnyLengthAreListedWhole) {
    // A record cut or split by a line buffer would change the text or the number of lines.
    const std::string longLine(3000, 'x');
    root.appendEvents("starting Corvane\n" + longLine + "\nafter it\n");
    WithStatusPage([&](CTRLStatus& page) {
        EXPECT_EQ(Lines(EventLines(page)), (Lines_{"starting Corvane", longLine, "after it"}));
        root.appendEvents(longLine + "\n");
        page.RefreshStatus();
        EXPECT_EQ(EventLines(page).count(), 4);
    });
}

TEST_F(EventList, TheNewestMessageStaysInViewUntilTheUserScrollsAway) {
    // Makes 61 lines, the start and messages 0 to 59, to overflow the visible list.
    std::string lines = "starting Corvane\n";
    for (int i = 0; i < 60; ++i)
        lines += "message " + std::to_string(i) + "\n";
    root.appendEvents(lines);
    WithStatusPage([&](CTRLStatus& page) {
        ui::ListBox& list = EventLines(page);
        QScrollBar* scroll = list.verticalScrollBar();
        ASSERT_GT(scroll->maximum(), 0) << "the test needs more lines than the list shows";
        EXPECT_EQ(scroll->value(), scroll->maximum());
        root.appendEvents("message 60\nmessage 61\n");
        page.RefreshStatus();
        EXPECT_EQ(scroll->value(), scroll->maximum());
        EXPECT_TRUE(list.viewport()->rect().intersects(list.lineRect(list.count() - 1)));

        // Away from the bottom, a refresh must add the line without following it.
        scroll->setValue(0);
        root.appendEvents("message 62\n");
        page.RefreshStatus();
        EXPECT_EQ(scroll->value(), 0) << "the user's place is kept";
    });
}

TEST_F(EventList, ADoubleClickShowsTheLineInABox) {
    root.appendEvents("starting Corvane\nzone example.com: 12 records\n");
    WithStatusPage([&](CTRLStatus& page) {
        ui::MessageBoxRecorder recorder;
        ui::ListBox& list = EventLines(page);
        const QRect line = list.lineRect(1);
        // The single click comes first, as with a real mouse, and must open no box of its own: one
        // message is expected after both.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, line.center());
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.lastText(), "zone example.com: 12 records");
        EXPECT_EQ(recorder.messages()[0].caption, "Event Viewer Message");
        EXPECT_EQ(recorder.messages()[0].icon, platform::MessageIcon::Information);
        EXPECT_EQ(recorder.messages()[0].buttons, platform::MessageButtons::Ok);
    });
}

} // namespace
