/*
 * Tests the statistics page inside the controls panel, started through its normal entry point, and
 * compares the widgets with the values kept in the service's registry. Each test sets up a
 * ServiceRoot with stored values, runs steps while the panel is open, and often reads the values
 * again after it has closed. The interval is stored in seconds but shown in minutes, so expected
 * numbers come in both units.
 */
#include "pages/controls/ctrl_stats.h"
#include "pages/controls/ctrl_status.h"
#include "panel/entry_points.h"
#include "panel/invocation_state.h"
#include "panel/service_channel.h"
#include "panel_test_support.h"
#include "widget_finder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using testing_support::RunPanel;
using testing_support::ServiceRoot;

// Position of the statistics page in the sheet; the status page is page 0.
constexpr int kStatsPage = 3;

// Clicks the button's indicator: a click beside its text does nothing.
void ClickIndicator(QAbstractButton* button) {
    // The point lies 8 pixels from the left edge at half height, within the indicator, whereas the
    // centre of a wide check box may miss both indicator and text.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Opens the panel, brings the statistics page to the front and hands it to steps. The page lives
// only during that call, so what a test checks afterwards must come from the ServiceRoot.
void WithStatsPage(const std::function<void(CTRLStats&, MyPropSheet&)>& steps) {
    EXPECT_EQ(RunPanel(CallDNSServicePanel,
                       [&](MyPropSheet& sheet) {
                           EXPECT_TRUE(sheet.setActivePage(kStatsPage));
                           steps(*qobject_cast<CTRLStats*>(sheet.page(kStatsPage)), sheet);
                       }),
              1);
}

TEST(StatsPage, WithNothingStoredShowsDumpOnIntervalAnd15AndWritesNothing) {
    ServiceRoot root;
    WithStatsPage([](CTRLStats& stats, MyPropSheet&) {
        EXPECT_TRUE(
            testing_support::FindControl<QCheckBox>(stats, "Dump on interval")->isChecked());
        EXPECT_EQ(testing_support::FindControl<QLineEdit>(stats, "Interval in minutes")->text(),
                  "15");
        // The number cannot be typed; it changes through the arrows.
        EXPECT_TRUE(
            testing_support::FindControl<QLineEdit>(stats, "Interval in minutes")->isReadOnly());
    });
    // Showing the defaults must not store them, so both values are still absent after the panel
    // has closed.
    EXPECT_FALSE(root.value(kStatsIntervalValue));
    EXPECT_FALSE(root.value(kStatsEnabledValue));
}

TEST(StatsPage, StoredIntervalsOutsideTheLimitsShow15) {
    // Minutes are seconds divided by 60 and cut off: 12000 gives 200, and 1234 gives 20. The
    // limits are 900 and 604800 seconds, so 600 and 610000 fall back to 15, while 604800 itself is
    // shown as 10080. A value within the limits need not be a multiple of 15.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {12000, "200"}, {610000, "15"}, {600, "15"}, {604800, "10080"}, {1234, "20"}};
    for (const auto& [seconds, shown] : cases) {
        ServiceRoot root;
        root.setValue(kStatsIntervalValue, seconds);
        WithStatsPage([&](CTRLStats& stats, MyPropSheet&) {
            EXPECT_EQ(testing_support::FindControl<QLineEdit>(stats, "Interval in minutes")
                          ->text()
                          .toStdString(),
                      shown)
                << seconds;
        });
        EXPECT_EQ(root.value(kStatsIntervalValue), seconds) << "reading writes nothing back";
    }
}

// One click on an arrow: what is stored before it, which arrow, and what is then shown in minutes
// and stored in seconds.
struct StepCase {
    std::uint32_t storedSeconds;
    bool up;
    const char* shown;
    std::uint32_t written;
};

// A step that would pass a limit stops at it: 1200 is 20 minutes, and 20 - 15 = 5 is raised to 15;
// 604500 is 10075, and 10075 + 15 = 10090 is lowered to 10080. Odd seconds are lost before the
// step: 1234 is shown as 20, goes to 35 and is stored as 2100.
const StepCase kSteps[] = {
    {900, false, "15", 900},         {1200, false, "15", 900}, {604500, true, "10080", 604800},
    {604800, true, "10080", 604800}, {1234, true, "35", 2100}, {3600, false, "45", 2700},
};

TEST(StatsPage, ArrowsStepBy15WithinTheLimitsAndWriteSeconds) {
    for (const StepCase& c : kSteps) {
        // A new root for each case, so no value is left over from the one before.
        ServiceRoot root;
        root.setValue(kStatsIntervalValue, c.storedSeconds);
        WithStatsPage([&](CTRLStats& stats, MyPropSheet&) {
            QTest::mouseClick(
                c.up ? testing_support::FindControl<ui::BitmapButton>(stats, "Interval up")
                     : testing_support::FindControl<ui::BitmapButton>(stats, "Interval down"),
                Qt::LeftButton);
            EXPECT_EQ(testing_support::FindControl<QLineEdit>(stats, "Interval in minutes")
                          ->text()
                          .toStdString(),
                      c.shown)
                << c.storedSeconds;
        });
        EXPECT_EQ(root.value(kStatsIntervalValue), c.written) << c.storedSeconds;
    }
}

TEST(StatsPage, ADoubleClickStepsTwice) {
    ServiceRoot root;
    WithStatsPage([](CTRLStats& stats, MyPropSheet&) {
        QTest::mouseClick(testing_support::FindControl<ui::BitmapButton>(stats, "Interval up"),
                          Qt::LeftButton);
        // The second press of a quick pair arrives as a double-click event, and it must count as a
        // step too. From the default 15 the first click gives 30 and this one 45, stored as 2700
        // seconds.
        QTest::mouseDClick(testing_support::FindControl<ui::BitmapButton>(stats, "Interval up"),
                           Qt::LeftButton);
        QTest::mouseRelease(testing_support::FindControl<ui::BitmapButton>(stats, "Interval up"),
                            Qt::LeftButton);
        EXPECT_EQ(testing_support::FindControl<QLineEdit>(stats, "Interval in minutes")->text(),
                  "45");
    });
    EXPECT_EQ(root.value(kStatsIntervalValue), 2700u);
}

TEST(StatsPage, TheCheckBoxWritesStatsEnabled) {
    ServiceRoot root;
    // Stored as 0 because the box would be checked by default.
    root.setValue(kStatsEnabledValue, 0);
    WithStatsPage([&](CTRLStats& stats, MyPropSheet&) {
        ASSERT_FALSE(
            testing_support::FindControl<QCheckBox>(stats, "Dump on interval")->isChecked());
        ClickIndicator(testing_support::FindControl<QCheckBox>(stats, "Dump on interval"));
        // Read while the panel is still open: the click itself writes the value, without waiting
        // for the panel to close.
        EXPECT_EQ(root.value(kStatsEnabledValue), 1u);
        ClickIndicator(testing_support::FindControl<QCheckBox>(stats, "Dump on interval"));
        EXPECT_EQ(root.value(kStatsEnabledValue), 0u);
    });
}

TEST(StatsPage, DumpStatisticsIsOfferedWhileTheServiceRuns) {
    ServiceRoot root;
    WithStatsPage([&](CTRLStats& stats, MyPropSheet& sheet) {
        EXPECT_FALSE(
            testing_support::FindControl<QPushButton>(stats, "Dump statistics")->isEnabled());
        root.setState("running");
        // The button follows the timer signal of the status page. Emitting it by hand saves
        // waiting for the next tick.
        emit qobject_cast<CTRLStatus*>(sheet.page(0))->timerTicked();
        ASSERT_TRUE(
            testing_support::FindControl<QPushButton>(stats, "Dump statistics")->isEnabled());
        QTest::mouseClick(testing_support::FindControl<QPushButton>(stats, "Dump statistics"),
                          Qt::LeftButton);
        // The last control sent is 150, and the call log read below shows that it also reached the
        // service.
        EXPECT_EQ(g_dwLastControl, 150u);
    });
    EXPECT_NE(root.calls().find("control 150 (3 words)"), std::string::npos);
}

} // namespace
