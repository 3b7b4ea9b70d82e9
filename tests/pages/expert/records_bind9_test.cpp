// The Resource Records page against a real BIND 9: records added through the
// page, applied, checked by the zone checker and answered on loopback.
#include "pages/expert/adv_rr.h"
#include "pages/expert/record_panel.h"
#include "panel/entry_points.h"
#include "panel_test_support.h"
#include "test_support.h"
#include "ui/combo_box.h"
#include "ui/message_box.h"
#include "user_input.h"
#include "widget_finder.h"

#include <QPushButton>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing_support::Choose;
using testing_support::FindControl;
using testing_support::FreePort;
using testing_support::Installed;
using testing_support::RunCommand;
using testing_support::RunPanel;
using testing_support::Type;

// A root made by the corvane tool, its service named on ports of its own;
// whatever runs is stopped when the test ends.
class RecordsBind9 : public ::testing::Test {
protected:
    // The tool makes the root first, because the settings opened below are stored in it. Both
    // ports are written before the test starts the service, which is why the start is left to the
    // test body.
    void SetUp() override {
        if (!Installed("named") || !Installed("rndc") || !Installed("dig") ||
            !Installed("named-checkzone"))
            GTEST_SKIP() << "BIND 9 (named, rndc, dig, named-checkzone) is not installed";
        const auto init = Corvane("init");
        ASSERT_EQ(init.status, 0) << init.output;
        // Replaces a value left by an earlier test, so that this process works on the new root.
        setenv("SystemRoot", root_.c_str(), 1);
        port_ = FreePort();
        const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
        ASSERT_TRUE(service && port_ != 0);
        ASSERT_TRUE(service->WriteDword("Listen Port", static_cast<std::uint32_t>(port_)));
        ASSERT_TRUE(service->WriteDword("Control Port", static_cast<std::uint32_t>(FreePort())));
        platform::ResetServiceStateForTesting();
    }

    void TearDown() override {
        // Steps out of the temporary directory before dir_ is destroyed.
        fs::current_path(fs::temp_directory_path());
        testing_support::StopServerOf(root_);
    }

    testing_support::CommandResult Corvane(const std::string& arguments) const {
        // Error output is merged into the result, so a failed assertion can print the tool's own
        // message.
        return RunCommand(testing_support::CorvaneCommand() + " " + arguments + " --root \"" +
                          root_ + "\" 2>&1");
    }

    // Asked again for a while: the reload takes effect a little after it is sent.
    std::string Answer(const std::string& question, const std::string& expected) const {
        // Asks at least once and returns the last answer even on a timeout, so the caller's
        // comparison shows what the server really said.
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        do {
            answer = RunCommand("dig +short +time=1 +tries=1 @127.0.0.1 -p " +
                                std::to_string(port_) + " " + question)
                         .output;
            // The whole output has to match, final newline included. A second record of the same
            // name and type would keep this from matching until the 15 seconds are over.
            if (answer == expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < deadline);
        return answer;
    }

    testing_support::TempDir dir_;
    // Uses dir_, so it must stay declared after it.
    std::string root_ = dir_.file("root");
    int port_ = 0;
};

TEST_F(RecordsBind9, RecordsAddedOnThePageAreServedAfterApply) {
    const auto start = Corvane("service start");
    ASSERT_EQ(start.status, 0) << start.output;

    ui::MessageBoxRecorder boxes;
    RunPanel(CallDNSExpertPanel, [&](MyPropSheet& sheet) {
        int index = 0;
        while (index < sheet.pageCount() && !qobject_cast<ADV_rr*>(sheet.page(index)))
            ++index;
        // A failed assertion leaves just this lambda; the checks after RunPanel still run.
        ASSERT_TRUE(sheet.setActivePage(index));
        auto* page = qobject_cast<ADV_rr*>(sheet.page(index));
        Choose(FindControl<ui::ComboBox>(page, "Current zone :"), "EXAMPLE.COM");
        // Fills the controls that the three record types share. The value fields are looked up
        // after each call, once the type has been chosen. All three records get the name panel,
        // and so are asked for as panel.example.com.
        const auto compose = [&](const QString& type) {
            Choose(FindControl<ui::ComboBox>(page, " Record Type"), type);
            Choose(FindControl<ui::ComboBox>(page, " Class"), "IN");
            Type(FindControl<QLineEdit>(page, " Name"), "panel");
        };
        compose("A");
        Type(FindControl<QLineEdit>(page, "IP Address"), "192.168.10.77");
        QTest::mouseClick(FindControl<QPushButton>(page, "Add"), Qt::LeftButton);
        compose("MX");
        Type(FindControl<QLineEdit>(page, "Preference"), "10");
        Type(FindControl<QLineEdit>(page, "Mail Exchanger Name"), "mail.example.com");
        QTest::mouseClick(FindControl<QPushButton>(page, "Add"), Qt::LeftButton);
        compose("TXT");
        // Quotes inside the text test the escaping on the way to the zone file. This field is
        // reached through the type's panel by its buffer item, not by a label.
        QTest::keyClicks(page->typePanel()->control(BufferItem::Data1), "say \"hi\"");
        QTest::mouseClick(FindControl<QPushButton>(page, "Add"), Qt::LeftButton);
        sheet.pressApply();
    });
    EXPECT_TRUE(boxes.messages().empty()) << boxes.lastText();

    const std::string zoneFile = root_ + "/system32/drivers/etc/example.com.db";
    // With -i local the checker confines its integrity checks to names inside the zone, so the
    // result does not depend on outside lookups.
    const auto check = RunCommand("named-checkzone -i local example.com \"" + zoneFile + "\" 2>&1");
    EXPECT_EQ(check.status, 0) << check.output << testing_support::ReadFile(zoneFile);
    EXPECT_EQ(Answer("panel.example.com A", "192.168.10.77\n"), "192.168.10.77\n");
    // The exchanger was typed without a final dot, yet must be served as mail.example.com. and not
    // with the zone name appended a second time.
    EXPECT_EQ(Answer("panel.example.com MX", "10 mail.example.com.\n"), "10 mail.example.com.\n");
    // dig prints the string in quotes and puts a backslash before each inner quote, so say "hi"
    // comes back as "say \"hi\"".
    EXPECT_EQ(Answer("panel.example.com TXT", "\"say \\\"hi\\\"\"\n"), "\"say \\\"hi\\\"\"\n");
}

} // namespace
