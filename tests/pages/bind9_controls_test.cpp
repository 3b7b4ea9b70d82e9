// The controls panel against a real BIND 9: the demo root's service started,
// traced, restarted and stopped from the pages.
#include "pages/controls/ctrl_debug.h"
#include "pages/controls/ctrl_status.h"
#include "pages/controls/status_lights.h"
#include "panel/entry_points.h"
#include "panel/invocation_state.h"
#include "panel/service_channel.h"
#include "panel_test_support.h"
#include "test_support.h"
#include "widget_finder.h"

#include <QPushButton>
#include <QTest>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::FreePort;
using testing_support::Installed;
using testing_support::RunCommand;
using testing_support::RunPanel;

// Position of the debug page in the sheet; the status page is at 0.
constexpr int kDebugPage = 2;
const std::string kTool = testing_support::CorvaneTool();

void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Refreshes the page until its status line reads `line`, for at most 15 s.
bool RefreshUntil(CTRLStatus& page, const QString& line) {
    // A steady clock keeps the limit at 15 s even if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (true) {
        page.RefreshStatus();
        if (page.statusLine() == line)
            return true;
        // The deadline is tested after the comparison, so the page is refreshed at least once and
        // the last refresh still counts. With the 100 ms pause below there are at most about 150
        // rounds.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The whole line must match, not a part of it; an empty list gives false.
bool Listed(const CTRLStatus& page, const QString& line) {
    for (int i = 0;
         i < testing_support::FindControl<ui::ListBox>(page, "Service messages")->count(); ++i) {
        if (testing_support::FindControl<ui::ListBox>(page, "Service messages")->text(i) == line)
            return true;
    }
    return false;
}

// A root made by the corvane tool, whose service is named on ports of its
// own; whatever runs is stopped when the test ends.
class Bind9Controls : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but GoogleTest still calls TearDown, which then
        // runs for a root that init never made.
        if (!Installed("named") || !Installed("rndc") || !fs::exists(kTool))
            GTEST_SKIP() << "BIND 9 or the corvane tool is not there";
        const auto init = Corvane("init");
        ASSERT_EQ(init.status, 0) << init.output;
        // The order matters: init makes the root, the environment then points this process at it,
        // and only after that is the service key opened and written.
        setenv("SystemRoot", root_.c_str(), 1);
        const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
        ASSERT_TRUE(service);
        ASSERT_TRUE(service->WriteDword("Listen Port", static_cast<std::uint32_t>(FreePort())));
        ASSERT_TRUE(service->WriteDword("Control Port", static_cast<std::uint32_t>(FreePort())));
        // The stored level is what a restart comes back to. With 0 here, the level 4 set later in
        // the trace test has to vanish after Restart.
        ASSERT_TRUE(service->WriteDword("Debug Level", 0));
        platform::ServiceTiming timing;
        // RefreshUntil asks every 100 ms, so an earlier status must not be reused in place of a
        // new one.
        timing.statusReuse = std::chrono::milliseconds(0);
        platform::SetServiceTimingForTesting(timing);
        platform::ResetServiceStateForTesting();
    }

    void TearDown() override {
        // Timing and service state are set through free functions, not fixture members, so they
        // are put back here to keep them from reaching the next test.
        platform::SetServiceTimingForTesting(platform::ServiceTiming{});
        platform::ResetServiceStateForTesting();
        testing_support::StopServerOf(root_);
    }

    testing_support::CommandResult Corvane(const std::string& arguments) const {
        // The arguments stay unquoted so that "bind9 status" arrives as two words, while the paths
        // are quoted in case they hold spaces. Standard error is joined to the output because the
        // tests search it for messages.
        return RunCommand("\"" + kTool + "\" " + arguments + " --root \"" + root_ + "\" 2>&1");
    }

    // Must stay declared before root_, whose initializer uses it. The path root_ names does not
    // exist until init creates it.
    testing_support::TempDir dir_;
    std::string root_ = dir_.file("root");
};

TEST_F(Bind9Controls, StartTraceRestartAndStop) {
    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        auto& status = *qobject_cast<CTRLStatus*>(sheet.page(0));
        ASSERT_TRUE(RefreshUntil(status, "Corvane stopped *"));
        Click(testing_support::FindControl<QPushButton>(status, "Start"));
        ASSERT_TRUE(RefreshUntil(status, "Corvane Running")) << Corvane("bind9 status").output;
        EXPECT_EQ(status.iconId(), kIconRunning);
        EXPECT_TRUE(testing_support::FindControl<QPushButton>(status, "Stop")->isEnabled());
        EXPECT_TRUE(testing_support::FindControl<QPushButton>(status, "Restart")->isEnabled());
        ASSERT_GT(testing_support::FindControl<ui::ListBox>(status, "Service messages")->count(),
                  0);
        EXPECT_TRUE(testing_support::FindControl<ui::ListBox>(status, "Service messages")
                        ->text(0)
                        .startsWith("starting"));
        EXPECT_TRUE(Listed(status, "running"));

        ASSERT_TRUE(sheet.setActivePage(kDebugPage));
        auto& debug = *qobject_cast<CTRLDebug*>(sheet.page(kDebugPage));
        // Emitting the tick by hand lets the debug page learn that the service runs without
        // waiting for the timer; Set to is enabled by that.
        emit status.timerTicked();
        ASSERT_TRUE(testing_support::FindControl<ui::ComboBox>(debug, "Debug level")
                        ->setCurrentSelection(4));
        ASSERT_TRUE(testing_support::FindControl<QPushButton>(debug, "Set to")->isEnabled());
        Click(testing_support::FindControl<QPushButton>(debug, "Set to"));
        // The level travels inside the control code, as the base plus the selected level, here 4.
        EXPECT_EQ(g_dwLastControl, platform::kControlDebugLevel + 4);
        // The tool is a separate process, so its answer shows that the level reached the server
        // and not just that the panel sent it.
        EXPECT_NE(Corvane("bind9 status").output.find("debug level: 4"), std::string::npos);

        ASSERT_TRUE(sheet.setActivePage(0));
        Click(testing_support::FindControl<QPushButton>(status, "Restart"));
        // Read straight after the click, before any refresh: the next RefreshStatus replaces this
        // text, which ends in a newline.
        EXPECT_EQ(status.statusLine(), "Corvane Started\n");
        ASSERT_TRUE(RefreshUntil(status, "Corvane Running"));
        // The new start's message restarted the list.
        EXPECT_TRUE(testing_support::FindControl<ui::ListBox>(status, "Service messages")
                        ->text(0)
                        .startsWith("starting"));
        // Set to changes the running server only, so the restarted one no longer has level 4.
        EXPECT_EQ(Corvane("bind9 status").output.find("debug level: 4"), std::string::npos);

        Click(testing_support::FindControl<QPushButton>(status, "Stop"));
        EXPECT_TRUE(RefreshUntil(status, "Corvane stopped *"));
        // The tool's status command exits with 1 once the service is stopped.
        EXPECT_EQ(Corvane("bind9 status").status, 1);
    });
}

// A zone the server refuses fails the start, named with the server's reason;
// the service runs with the zones that loaded, and the panel shows it running
// with the refusal in its event list.
TEST_F(Bind9Controls, AStartWithARefusedZoneSaysSoAndServesTheRest) {
    const std::string etc = root_ + "/system32/drivers/etc/";
    // The old content is read before the file is written again, so the zones init put there stay
    // and bad.test is added at the end.
    testing_support::WriteFile(etc + "named.boot", testing_support::ReadFile(etc + "named.boot") +
                                                       "primary\tbad.test\tbad.test.db\n");
    // The name c owns both a CNAME and an address, which DNS does not allow, so named refuses the
    // zone. The other records are there to leave that as the reason.
    testing_support::WriteFile(etc + "bad.test.db", "@ IN SOA ns hm 1 2 3 4 5\n"
                                                    "  IN NS ns\n"
                                                    "ns IN A 127.0.0.1\n"
                                                    "c IN CNAME ns\n"
                                                    "c IN A 127.0.0.2\n");
    const auto start = Corvane("service start");
    // The command reports failure although the service ends up running, so the exit status alone
    // does not tell whether it is up.
    EXPECT_NE(start.status, 0);
    EXPECT_NE(start.output.find("corvane: the server refused the zone bad.test: "),
              std::string::npos)
        << start.output;
    EXPECT_NE(start.output.find("CNAME and other data"), std::string::npos) << start.output;
    EXPECT_NE(start.output.find("SERVICE_RUNNING"), std::string::npos) << start.output;
    const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
    // SetUp chose the port at random from the free ones, so it is read back from the settings for
    // dig.
    const std::string port = std::to_string(service->ReadDword("Listen Port").value_or(0));
    // An answer for example.com, which this test did not touch, shows that the zones that loaded
    // are served. The time and tries options keep a silent server from holding up the test for
    // long.
    EXPECT_NE(RunCommand("dig +short +time=2 +tries=2 @127.0.0.1 -p " + port + " example.com SOA")
                  .output.find("2026010101"),
              std::string::npos);

    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        auto& status = *qobject_cast<CTRLStatus*>(sheet.page(0));
        // The service was started by the tool, so the panel has to find it running without a click
        // on Start.
        ASSERT_TRUE(RefreshUntil(status, "Corvane Running"));
        EXPECT_TRUE(Listed(status, "zone bad.test/IN: not loaded due to errors."));
    });

    // A reload that meets the same zone says so again.
    const auto reload = Corvane("bind9 reload");
    EXPECT_EQ(reload.status, 2);
    EXPECT_NE(reload.output.find("the server refused the zone bad.test"), std::string::npos)
        << reload.output;
}

} // namespace
