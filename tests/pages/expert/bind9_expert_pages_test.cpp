// The advanced panel against real BIND 9 servers: a copy of the demo root
// served as the service, changed through the pages, and a second server on
// another loopback address that is master of the secondary zone added. Both
// run in a network of the test's own, where only loopback exists, so that
// nothing leaves the machine and no port is shared with another test.
#include "expert_test_support.h"
#include "model/boot_file.h"
#include "model/named_conf.h"
#include "model/zone.h"
#include "pages/expert/adv_primary.h"
#include "pages/expert/adv_secondary.h"
#include "pages/expert/adv_security.h"
#include "panel/invocation_state.h"
#include "panel/service_channel.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace expert_testing;
using testing_support::FreePort;
using testing_support::Installed;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

const char* const kMasterAddress = "127.0.0.2";
const std::string kTool = testing_support::CorvaneTool();

// Tests the condition before the clock, so it runs at least once even when slow. The 20 seconds
// are checked between attempts, and a long attempt can overrun them.
template <class Condition> bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// One try of about a second, because the callers do the repeating. The exit status is dropped, so
// callers must look for expected text in the output and not merely for some output.
std::string Dig(const std::string& server, int port, const std::string& question) {
    return RunCommand("dig +short +time=1 +tries=1 @" + server + " -p " + std::to_string(port) +
                      " " + question)
        .output;
}

// The port at which the translation has our server ask a master: the one
// its primaries statement names, else the standard port.
int MasterPort(int listenPort) {
    // Translates a minimal model, one secondary zone with one master, so that the port comes from
    // the translation itself and the test's master listens where the server will ask.
    CBootFile model;
    auto* zone = new CZone;
    zone->kind = kZoneSecondary;
    zone->domain = "replica.test";
    zone->Attach(&model.zones, 1);
    auto* master = new Address;
    master->SetFromText(kMasterAddress);
    master->Attach(&zone->masters, 1);
    NamedRuntime runtime;
    runtime.listenPort = listenPort;
    const std::string text = TranslateBootFile(model, runtime).text;
    const std::size_t primaries = text.find("primaries");
    // The statement ends at the first semicolon after its closing brace; semicolons inside the
    // braces are passed over.
    const std::size_t end = text.find(';', text.find('}', primaries));
    const std::size_t port = text.find("port ", primaries);
    return port < end ? std::stoi(text.substr(port + 5)) : 53;
}

// The master of replica.test, a named of its own on 127.0.0.2.
class MasterServer {
public:
    bool Start(int port) {
        WriteFile(dir_.file("replica.test.db"),
                  "$TTL 300\n"
                  "@\tIN\tSOA\tns.replica.test. hostmaster.replica.test. 7 3600 600 86400 300\n"
                  "@\tIN\tNS\tns.replica.test.\n"
                  "ns\tIN\tA\t127.0.0.2\n"
                  "www\tIN\tA\t127.0.0.9\n");
        // The pid file, session key and managed keys go into the temporary directory instead of
        // named's default places. The empty controls statement opens no control channel, and
        // allow-transfer lets the server under test fetch the zone.
        WriteFile(
            dir_.file("named.conf"),
            "options {\n\tdirectory \"" + dir_.path() + "\";\n\tpid-file \"" +
                dir_.file("named.pid") + "\";\n\tsession-keyfile \"" + dir_.file("session.key") +
                "\";\n\tmanaged-keys-directory \"" + dir_.path() + "\";\n\tlisten-on port " +
                std::to_string(port) + " { " + kMasterAddress +
                "; };\n\tlisten-on-v6 { none; };\n\trecursion no;\n"
                "\tallow-transfer { any; };\n};\ncontrols { };\n"
                "zone \"replica.test\" {\n\ttype primary;\n\tfile \"replica.test.db\";\n};\n");
        // named puts itself in the background, so a zero status does not yet prove that the zone
        // is served; the SOA query below does.
        if (RunCommand("named -c \"" + dir_.file("named.conf") + "\" >\"" + dir_.file("out") +
                       "\" 2>&1")
                .status != 0)
            return false;
        return Eventually([&] {
            return Dig(kMasterAddress, port, "replica.test SOA").find("hostmaster") !=
                   std::string::npos;
        });
    }

    // Runs before dir_ is destroyed, so the pid file can still be read. Without a readable
    // positive pid nothing is signalled; kill would take zero or a negative number as a process
    // group.
    ~MasterServer() {
        std::ifstream file(dir_.file("named.pid"));
        long pid = 0;
        if (file >> pid && pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    std::string output() const { return ReadFile(dir_.file("out")); }

private:
    TempDir dir_;
};

// SetUp makes a root with the corvane tool and gives its service ports of its own; the test then
// starts the service and drives the panel in this process. TearDown runs after a skip or a failed
// SetUp as well, so it may meet a root whose server never started.
class Bind9ExpertPages : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Installed("named") || !Installed("rndc") || !Installed("dig") ||
            !Installed("named-checkconf") || !fs::exists(kTool))
            GTEST_SKIP() << "BIND 9 (named, rndc, dig, named-checkconf) or the corvane tool is "
                            "not there";
        // Must come before FreePort, so that the ports are picked in the network in which the
        // servers will run.
        if (!testing_support::EnterPrivateLoopback(kMasterAddress))
            GTEST_SKIP() << "no network namespace of our own with the address " << kMasterAddress;
        const auto init = Corvane("init");
        ASSERT_EQ(init.status, 0) << init.output;
        // Replaces the value an earlier test may have left, before the settings keys are opened.
        setenv("SystemRoot", root_.c_str(), 1);
        port_ = FreePort();
        ASSERT_NE(port_, 0);
        const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
        ASSERT_TRUE(service);
        ASSERT_TRUE(service->WriteDword("Listen Port", static_cast<std::uint32_t>(port_)));
        ASSERT_TRUE(service->WriteDword("Control Port", static_cast<std::uint32_t>(FreePort())));
        // Names of the generated records that need no resolver.
        const auto tcpip = platform::SettingsKey::Open(platform::kTcpipKeyPath);
        ASSERT_TRUE(tcpip && tcpip->WriteString("Hostname", "localhost") &&
                    tcpip->WriteString("Domain", ""));
        platform::ServiceTiming timing;
        timing.statusReuse = std::chrono::milliseconds(0);
        platform::SetServiceTimingForTesting(timing);
        platform::ResetServiceStateForTesting();
    }

    void TearDown() override {
        // The timing set in SetUp belongs to the whole process, so the default is put back for the
        // tests that follow.
        platform::SetServiceTimingForTesting(platform::ServiceTiming{});
        platform::ResetServiceStateForTesting();
        // Leaves the test's own directories before dir_ is destroyed.
        fs::current_path(fs::temp_directory_path());
        testing_support::StopServerOf(root_);
    }

    testing_support::CommandResult Corvane(const std::string& arguments) const {
        return RunCommand("\"" + kTool + "\" " + arguments + " --root \"" + root_ + "\" 2>&1");
    }
    std::string State(const std::string& name) const {
        return root_ + "/system32/config/bind9/" + name;
    }
    std::string Database(const std::string& name) const {
        return root_ + "/system32/drivers/etc/" + name;
    }
    std::string Ask(const std::string& question) const { return Dig("127.0.0.1", port_, question); }
    bool Answers(const std::string& question, const std::string& part) const {
        return Eventually([&] { return Ask(question).find(part) != std::string::npos; });
    }

    TempDir dir_;
    // Built from dir_, which therefore has to be declared first.
    std::string root_ = dir_.file("root");
    int port_ = 0;
    ui::MessageBoxRecorder boxes_;
};

// What a user types into a page's fields, found by their labels.
void Enter(QWidget* page, const std::vector<std::pair<QString, QString>>& fields) {
    for (const auto& [name, text] : fields)
        Type(Named<QLineEdit>(page, name), text);
}

TEST_F(Bind9ExpertPages, AddedZonesAndAForwarderAreServedAfterApply) {
    MasterServer master;
    // The master answers before the secondary zone is added, so the first transfer does not meet a
    // silent address. Its port depends on port_, which SetUp has chosen.
    ASSERT_TRUE(master.Start(MasterPort(port_))) << master.output();
    const auto start = Corvane("service start");
    ASSERT_EQ(start.status, 0) << start.output << ReadFile(State("named.out"));

    ASSERT_EQ(
        testing_support::RunPanel(
            CallDNSExpertPanel,
            [&](MyPropSheet& sheet) {
                auto& primary = Show<ADV_Primary>(sheet);
                Enter(&primary, {{"Domain Name", "fresh.test"}, {"File Name", "fresh.test.db"}});
                Click(Button(&primary, "Add"));
                auto& secondary = Show<ADV_Secondary>(sheet);
                Enter(&secondary, {{"domainName", "replica.test"},
                                   {"firstMaster", kMasterAddress},
                                   {"backupFile", "replica.test.bak"}});
                Click(Button(&secondary, "Add"));
                auto& security = Show<ADV_Security>(sheet);
                QGroupBox* forwarders = Group(&security, "Forwarders");
                Type(Named<QLineEdit>(forwarders, "Forwarders"), "127.0.0.3");
                Click(Button(forwarders, "Add"));
                sheet.pressApply();
                // Apply must clear the modified state and reach the running service as a reload.
                EXPECT_FALSE(IsModified());
                EXPECT_EQ(g_dwLastControl, platform::kControlReload);
            }),
        1);
    EXPECT_TRUE(boxes_.messages().empty()) << boxes_.lastText();

    const auto check = RunCommand("named-checkconf \"" + State("named.conf") + "\" 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    const std::string conf = ReadFile(State("named.conf"));
    EXPECT_NE(conf.find("forwarders { 127.0.0.3; }"), std::string::npos) << conf;
    // SetUp stored the host name localhost and an empty domain, so the generated SOA names
    // localhost. and hostmaster.localhost.
    EXPECT_TRUE(Answers("fresh.test SOA", "localhost. hostmaster.localhost."))
        << Ask("fresh.test SOA") << ReadFile(root_ + "/system32/config/Corvane.log");

    // Replicated by the server's own transfer from the master.
    EXPECT_TRUE(Answers("www.replica.test A", "127.0.0.9"))
        << Ask("www.replica.test A") << ReadFile(root_ + "/system32/config/Corvane.log");
    // The server writes this file itself, apart from answering queries, so its appearance is
    // awaited separately.
    EXPECT_TRUE(Eventually([&] { return fs::exists(Database("replica.test.bak")); }));
    EXPECT_NE(ReadFile(Database("replica.test.bak")).find("127.0.0.9"), std::string::npos);
}

} // namespace
