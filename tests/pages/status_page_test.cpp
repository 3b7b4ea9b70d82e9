/*
 * Tests the status page of the controls panel against a simulated service whose state, delay and
 * refusals are set through ServiceRoot. A click on Start, Stop or Restart sends the request and
 * puts up a message of its own; RefreshStatus() then reads the service again and sets the status
 * line, the icon and the buttons. Most tests call RefreshStatus() themselves to go through the
 * pending states step by step, and the last one leaves it to the timer. Some also read the call
 * log, to see which requests were made and in what order.
 */
#include "pages/controls/ctrl_status.h"
#include "pages/controls/status_lights.h"
#include "panel/entry_points.h"
#include "panel/service_channel.h"
#include "panel_test_support.h"
#include "widget_finder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using testing_support::RunPanel;
using testing_support::ServiceRoot;

// The enabled state of the three buttons as one value, so that a single comparison covers them all
// and a test states the full set each time.
struct Buttons {
    bool start, stop, restart;
    bool operator==(const Buttons&) const = default;
};

Buttons EnabledButtons(const CTRLStatus& page) {
    return {testing_support::FindControl<QPushButton>(page, "Start")->isEnabled(),
            testing_support::FindControl<QPushButton>(page, "Stop")->isEnabled(),
            testing_support::FindControl<QPushButton>(page, "Restart")->isEnabled()};
}

void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs the controls panel with the status page in front.
void WithStatusPage(const std::function<void(CTRLStatus&)>& steps) {
    EXPECT_EQ(RunPanel(CallDNSServicePanel,
                       [&](MyPropSheet& sheet) {
                           auto* page = qobject_cast<CTRLStatus*>(sheet.page(0));
                           // The assertion leaves only this callback. It keeps the steps from
                           // running on a null page if page 0 is of another type.
                           ASSERT_NE(page, nullptr);
                           steps(*page);
                       }),
              1);
}

TEST(StatusPage, AMissingServiceIsReportedAndNothingIsOffered) {
    ServiceRoot root;
    // Leaves a registry in which the service's key exists but has no values, and this counts as a
    // service that cannot be reached.
    testing_support::WriteFile(root.registry(),
                               "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\"
                               "Services\\Corvane]\n");
    root.appendEvents("starting Corvane\nready\n");
    WithStatusPage([](CTRLStatus& page) {
        EXPECT_EQ(page.statusLine(), "Unable to access Corvane");
        EXPECT_NE(testing_support::FindControl<QLabel>(page, "Unable to access Corvane"), nullptr);
        EXPECT_EQ(page.iconId(), kIconStopped);
        EXPECT_EQ(EnabledButtons(page), (Buttons{false, false, false}));
        // The messages come from the event text and not from the service, so the two lines are
        // listed even though no button is enabled.
        EXPECT_EQ(testing_support::FindControl<ui::ListBox>(page, "Service messages")->count(), 2);
    });
}

TEST(StatusPage, AStoppedServiceOffersStart) {
    ServiceRoot root;
    WithStatusPage([](CTRLStatus& page) {
        EXPECT_EQ(page.timerId(), CTRLStatus::kRefreshTimer);
        EXPECT_EQ(page.statusLine(), "Corvane stopped *");
        EXPECT_EQ(page.iconId(), kIconStopped);
        EXPECT_EQ(EnabledButtons(page), (Buttons{true, false, false}));
    });
}

TEST(StatusPage, StartGoesThroughStartPendingToRunning) {
    ServiceRoot root;
    // With a delay of 2 the service stays pending for a while after the request, so the state in
    // between can be seen.
    root.setDelay(2);
    WithStatusPage([&](CTRLStatus& page) {
        Click(testing_support::FindControl<QPushButton>(page, "Start"));
        // This text comes from the click and stands until the next refresh. Start is disabled at
        // once, so it cannot be pressed twice.
        EXPECT_EQ(page.statusLine(), "Starting Corvane");
        EXPECT_FALSE(testing_support::FindControl<QPushButton>(page, "Start")->isEnabled());
        page.RefreshStatus();
        EXPECT_EQ(page.statusLine(), "Corvane Initialising");
        EXPECT_EQ(page.iconId(), kIconPending);
        EXPECT_EQ(EnabledButtons(page), (Buttons{false, false, false}));
        // Two more refreshes use up the delay. The state between them is not checked, only that
        // the service runs after the second.
        page.RefreshStatus();
        page.RefreshStatus();
        EXPECT_EQ(page.statusLine(), "Corvane Running");
        EXPECT_EQ(page.iconId(), kIconRunning);
        EXPECT_EQ(EnabledButtons(page), (Buttons{false, true, true}));
        // The starting service has written its own message, and the page has picked it up while
        // refreshing.
        EXPECT_EQ(testing_support::FindControl<ui::ListBox>(page, "Service messages")->text(0),
                  "starting Corvane");
    });
}

TEST(StatusPage, StopGoesThroughStopPendingToStopped) {
    ServiceRoot root;
    root.setState("running");
    root.setDelay(2);
    WithStatusPage([&](CTRLStatus& page) {
        EXPECT_EQ(EnabledButtons(page), (Buttons{false, true, true}));
        Click(testing_support::FindControl<QPushButton>(page, "Stop"));
        EXPECT_EQ(page.statusLine(), "Stopping Corvane");
        // All three buttons are off from the click on, so no other request can be sent while the
        // service is stopping.
        EXPECT_EQ(EnabledButtons(page), (Buttons{false, false, false}));
        page.RefreshStatus();
        EXPECT_EQ(page.statusLine(), "Corvane Stopping");
        EXPECT_EQ(page.iconId(), kIconPending);
        page.RefreshStatus();
        page.RefreshStatus();
        EXPECT_EQ(page.statusLine(), "Corvane stopped *");
        EXPECT_EQ(page.iconId(), kIconStopped);
        EXPECT_EQ(EnabledButtons(page), (Buttons{true, false, false}));
    });
}

TEST(StatusPage, ARefusedStopIsReported) {
    ServiceRoot root;
    root.setState("running");
    root.set("refuse-stop");
    WithStatusPage([&](CTRLStatus& page) {
        Click(testing_support::FindControl<QPushButton>(page, "Stop"));
        EXPECT_EQ(page.statusLine(), "Requested operation refused");
        // The request was sent and the service turned it down; the page did not hold it back.
        EXPECT_EQ(g_dwLastControl, platform::SERVICE_CONTROL_STOP);
        page.RefreshStatus();
        // The refusal is shown only until the next refresh, which puts the true state in its
        // place.
        EXPECT_EQ(page.statusLine(), "Corvane Running");
    });
}

TEST(StatusPage, StartWhileRunningSaysSo) {
    ServiceRoot root;
    WithStatusPage([&](CTRLStatus& page) {
        ASSERT_TRUE(testing_support::FindControl<QPushButton>(page, "Start")->isEnabled());
        root.setState("running"); // started from elsewhere
        page.RefreshStatus();
        // The refresh enables Stop and Restart but leaves Start enabled, since no start was
        // requested from this page. That is how Start can be clicked on a running service, and the
        // click must then report this and not fail.
        EXPECT_EQ(EnabledButtons(page), (Buttons{true, true, true}));
        Click(testing_support::FindControl<QPushButton>(page, "Start"));
        EXPECT_EQ(page.statusLine(), "Corvane already running !");
    });
}

TEST(StatusPage, AFailedStartIsReported) {
    ServiceRoot root;
    // The service refuses to start, so the click itself ends with the error and no pending state
    // follows.
    root.set("refuse-start");
    WithStatusPage([&](CTRLStatus& page) {
        Click(testing_support::FindControl<QPushButton>(page, "Start"));
        EXPECT_EQ(page.statusLine(), "Unable to start the Corvane");
    });
}

TEST(StatusPage, RestartStopsWaitsAndStartsAgain) {
    ServiceRoot root;
    root.setState("running");
    root.setDelay(2);
    WithStatusPage([&](CTRLStatus& page) {
        Click(testing_support::FindControl<QPushButton>(page, "Restart"));
        // The one click stops the service, waits until the delay of 2 has passed, and starts it,
        // all before it returns; no refresh is needed in between. The line break at the end is
        // part of the text.
        EXPECT_EQ(page.statusLine(), "Corvane Started\n");
        EXPECT_EQ(EnabledButtons(page), (Buttons{false, true, true}));
        const std::string calls = root.calls();
        const auto stop = calls.find("stop (2 words)");
        ASSERT_NE(stop, std::string::npos);
        // The search begins at the stop entry, so a start logged before it would not count.
        EXPECT_NE(calls.find("start (2 words)", stop), std::string::npos);
        page.RefreshStatus();
        EXPECT_EQ(page.statusLine(), "Corvane Running");
    });
}

TEST(StatusPage, RestartGivesUpWhenTheServiceDoesNotStop) {
    ServiceRoot root;
    root.setState("running");
    root.setDelay(1);
    // The service accepts the stop but remains pending, so the wait has to end by itself.
    root.set("stay-pending");
    WithStatusPage([&](CTRLStatus& page) {
        Click(testing_support::FindControl<QPushButton>(page, "Restart"));
        EXPECT_EQ(page.statusLine(), "Unable to stop Corvane");
        // Nothing in the log mentions a start: a service that has not stopped must not be started
        // again.
        EXPECT_EQ(root.calls().find("start"), std::string::npos);
    });
}

TEST(StatusPage, RestartReportsARefusedStop) {
    ServiceRoot root;
    root.setState("running");
    root.set("refuse-stop");
    WithStatusPage([&](CTRLStatus& page) {
        Click(testing_support::FindControl<QPushButton>(page, "Restart"));
        EXPECT_EQ(page.statusLine(), "Requested operation refused");
        // The refusal ends the restart at its first step, with no wait and no start.
        EXPECT_EQ(root.calls().find("start"), std::string::npos);
    });
}

TEST(StatusPage, TheTimerRefreshesOnceASecond) {
    ServiceRoot root;
    WithStatusPage([&](CTRLStatus& page) {
        EXPECT_EQ(page.timerPeriod(CTRLStatus::kRefreshTimer), 1000);
        int ticks = 0;
        QObject::connect(&page, &CTRLStatus::timerTicked, [&] { ++ticks; });
        root.setState("running");
        // No one calls RefreshStatus() here, so the new state can only arrive through the timer.
        // The wait runs the event loop, which the timer needs, and 3000 ms leaves room for more
        // than one period of 1000.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.statusLine() == "Corvane Running"; }, 3000));
        EXPECT_GE(ticks, 1);
    });
}

} // namespace
