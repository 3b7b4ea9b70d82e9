// The beginner pages against a real BIND 9: a domain, a host with an alias
// and a mail gateway made on the pages, applied, checked by the server's own
// checker and asked on loopback.
#include "beginner_panel_fixture.h"
#include "ui/message_box.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Set once at start-up and shared by the tests; SetUp checks that the file exists before running
// it.
const std::string kTool = CorvaneTool();

// Gives a test its own server root, ports and machine name. The tool prepares the root and starts
// the server, while the panel runs inside the test process and works on the same root.
class Bind9Beginner : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves out the test body, but TearDown still runs, so it has to cope with
        // a root that was not set up.
        if (!Installed("named") || !Installed("rndc") || !Installed("dig") ||
            !Installed("named-checkzone") || !fs::exists(kTool))
            GTEST_SKIP() << "BIND 9 or the corvane tool is not there";
        const auto init = Corvane("init");
        ASSERT_EQ(init.status, 0) << init.output;
        // The panel finds the root through the environment, whereas the tool gets it as an
        // argument. It is set before the settings keys are opened below; the last argument
        // replaces a value already there.
        setenv("SystemRoot", root_.c_str(), 1);
        port_ = FreePort();
        const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
        ASSERT_TRUE(service);
        // The port is kept in port_ as well, because Dig must ask the same one.
        ASSERT_TRUE(service->WriteDword("Listen Port", static_cast<std::uint32_t>(port_)));
        ASSERT_TRUE(service->WriteDword("Control Port", static_cast<std::uint32_t>(FreePort())));
        // The new domain's name server lies in a zone the server keeps.
        const auto tcpip = platform::SettingsKey::Open(platform::kTcpipKeyPath);
        ASSERT_TRUE(tcpip && tcpip->WriteString("Hostname", "ns1") &&
                    tcpip->WriteString("Domain", "example.com"));
        platform::ResetServiceStateForTesting();
    }

    void TearDown() override {
        platform::ResetServiceStateForTesting();
        // Steps out of the root, so that the process does not stand inside a directory that
        // belongs to the test when dir_ is destroyed.
        fs::current_path(fs::temp_directory_path());
        testing_support::StopServerOf(root_);
    }

    CommandResult Corvane(const std::string& arguments) const {
        return RunCommand("\"" + kTool + "\" " + arguments + " --root \"" + root_ + "\" 2>&1");
    }

    // Asked again for a while: a reload takes effect a little after it returns.
    bool Answers(const std::string& question, const std::string& answer) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The whole output is compared, line end included, so expected answers finish with \n. The
        // deadline is looked at after a failed question, so at least one question is asked.
        while (Dig(question) != answer) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    std::string Dig(const std::string& question) const {
        // One try of one second keeps a single question short; the repeating is left to Answers.
        return RunCommand("dig +short +time=1 +tries=1 @127.0.0.1 -p " + std::to_string(port_) +
                          " " + question)
            .output;
    }
    CommandResult CheckZone(const std::string& zone, const std::string& file) const {
        // /usr/sbin is added because the checker often lies outside a user's PATH. The local mode
        // checks names inside the zone, so ns1.example.com, which lies outside shop.test, is not
        // looked up.
        return RunCommand("PATH=\"$PATH:/usr/sbin\" named-checkzone -i local " + zone + " \"" +
                          root_ + "/system32/drivers/etc/" + file + "\" 2>&1");
    }

    TempDir dir_;
    // Built from dir_, so dir_ has to stay declared above it: members are initialised in the order
    // of declaration.
    std::string root_ = dir_.file("root");
    int port_ = 0;
};

TEST_F(Bind9Beginner, ADomainMadeOnThePagesIsServedAfterApply) {
    const auto start = Corvane("service start");
    ASSERT_EQ(start.status, 0) << start.output;
    // Waits until the server answers from the zones it started with. Answers about shop.test later
    // on must then come from the reload that Apply causes.
    ASSERT_TRUE(Answers("www.example.com A", "192.168.10.3\n"));

    ui::MessageBoxRecorder boxes;
    WithBeginnerPanel([&](MyPropSheet& sheet) {
        QWidget* domains = sheet.page(kDomainsPage);
        Type(FindControl<QLineEdit>(domains, "Domain name"), "shop.test");
        Click(Control<QRadioButton>(domains, "master"));
        Click(Button(domains, "domainAdd"));

        QWidget* hosts = ShowPage(sheet, kHostsPage);
        Choose(Combo(hosts, "Domain to modify :"), "shop.test");
        Type(FindControl<QLineEdit>(hosts, "Host name"), "web");
        Type(FindControl<QLineEdit>(hosts, "IP Address"), "192.168.77.5");
        Click(Button(hosts, "hostAdd"));
        Click(Control<QCheckBox>(hosts, "www"));
        Click(Button(hosts, "hostSave"));

        QWidget* defaults = ShowPage(sheet, kDefaultsPage);
        Choose(Combo(defaults, "Domain to modify :"), "shop.test");
        Type(FindControl<QLineEdit>(defaults, "Prefer #"), "10");
        auto* mailHost = Combo(defaults, "Host name");
        mailHost->lineEdit()->setFocus();
        QTest::keyClicks(mailHost->lineEdit(), "web.shop.test.");
        Click(Button(defaults, "mailAdd"));

        sheet.pressApply();
        EXPECT_FALSE(IsModified());
    });
    EXPECT_TRUE(boxes.messages().empty()) << boxes.lastText();

    for (const auto& [zone, file] :
         {std::pair<std::string, std::string>{"shop.test", "shop.test.db"},
          {"77.168.192.in-addr.arpa", "77.168.192.in-addr.arpa.db"}}) {
        const auto check = CheckZone(zone, file);
        EXPECT_EQ(check.status, 0) << check.output;
    }
    EXPECT_NE(
        ReadFile(root_ + "/system32/drivers/etc/77.168.192.in-addr.arpa.db").find("web.shop.test."),
        std::string::npos);
    EXPECT_TRUE(Answers("web.shop.test A", "192.168.77.5\n")) << Dig("web.shop.test A");
    EXPECT_TRUE(Answers("www.shop.test CNAME", "web.shop.test.\n")) << Dig("www.shop.test CNAME");
    EXPECT_TRUE(Answers("shop.test MX", "10 web.shop.test.\n")) << Dig("shop.test MX");
    EXPECT_TRUE(Answers("-x 192.168.77.5", "web.shop.test.\n")) << Dig("-x 192.168.77.5");
}

} // namespace
