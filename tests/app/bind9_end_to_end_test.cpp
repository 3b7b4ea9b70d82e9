// The demo root served by a real BIND 9: started through the service manager,
// changed the way the Hosts page changes it, and asked on loopback.
#include "model/address.h"
#include "model/boot_file.h"
#include "model/record.h"
#include "model/zone.h"
#include "platform/service_manager.h"
#include "platform/settings_store.h"
#include "test_support.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::CorvaneCommand;
using testing_support::FreePort;
using testing_support::Installed;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;

template <class Condition> bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// A copy of the demo root made by `corvane init`, on ports of its own; the
// server it runs is stopped when the test ends, however it ends.
class Bind9EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Installed("named") || !Installed("rndc") || !Installed("dig"))
            GTEST_SKIP() << "BIND 9 (named, rndc, dig) is not installed";
        const auto init = Corvane("init");
        ASSERT_EQ(init.status, 0) << init.output;
        setenv("SystemRoot", root_.c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(UseFreshPorts());
        const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
        ASSERT_TRUE(service);
        ASSERT_TRUE(service->WriteDword("Debug Level", 1));
        // Names of the generated records that need no resolver.
        const auto tcpip = platform::SettingsKey::Open(platform::kTcpipKeyPath);
        ASSERT_TRUE(tcpip && tcpip->WriteString("Hostname", "localhost") &&
                    tcpip->WriteString("Domain", ""));
        platform::ResetServiceStateForTesting();
    }

    void TearDown() override {
        // The boot reader entered the root, which goes with the fixture.
        fs::current_path(fs::temp_directory_path());
        testing_support::StopServerOf(root_);
    }

    testing_support::CommandResult Corvane(const std::string& arguments) const {
        return RunCommand(CorvaneCommand() + " " + arguments + " --root \"" + root_ + "\" 2>&1");
    }

    void UseFreshPorts() {
        port_ = FreePort();
        const int controlPort = FreePort();
        ASSERT_NE(port_, 0);
        ASSERT_NE(controlPort, 0);
        const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
        ASSERT_TRUE(service);
        ASSERT_TRUE(service->WriteDword("Listen Port", static_cast<std::uint32_t>(port_)));
        ASSERT_TRUE(service->WriteDword("Control Port", static_cast<std::uint32_t>(controlPort)));
    }

    // Starts the server with `command`; a port that something outside the
    // tests took between its reservation and the start is replaced, twice at most.
    testing_support::CommandResult Start(const std::string& command) {
        auto start = Corvane(command);
        for (int retry = 0; retry < 2 && start.status != 0 && PortWasTaken(start); ++retry) {
            UseFreshPorts();
            start = Corvane(command);
        }
        return start;
    }

    bool PortWasTaken(const testing_support::CommandResult& start) const {
        const std::string said = start.output + ReadFile(State("named.out"));
        return said.find("address in use") != std::string::npos ||
               said.find(" is taken by ") != std::string::npos;
    }

    std::string Dig(const std::string& question) const {
        return RunCommand("dig +short +time=1 +tries=1 @127.0.0.1 -p " + std::to_string(port_) +
                          " " + question)
            .output;
    }

    // Asked again for a while: a loaded machine can let a one-second query go
    // unanswered, and a reload takes effect a little after rndc returns.
    bool Answers(const std::string& question, const std::string& answer) const {
        return Eventually([&] { return Dig(question) == answer; });
    }

    std::string State(const std::string& name) const {
        return root_ + "/system32/config/bind9/" + name;
    }

    // What the Hosts page does for a new host, then the Apply of a beginner
    // page.
    void AddHostAndSave(const std::string& owner, const std::string& address) {
        CBootFile model;
        ASSERT_TRUE(model.LoadDefault()) << model.lastErrorText;
        model.title = "'Corvane Database' control panel applet";
        model.reverseClassC = 1;
        CZone* zone = nullptr;
        for (int i = 0; i < model.zones.GetCount(); ++i) {
            if (ElementAt<CZone>(model.zones, i)->domain == "example.com")
                zone = ElementAt<CZone>(model.zones, i);
        }
        ASSERT_NE(zone, nullptr);
        ASSERT_GE(zone->Load(), 0);
        auto* host = new CRR;
        host->origin = zone->domain;
        host->ownerName = MakeAbsolute(owner, zone->domain);
        host->recordType = kTypeA;
        host->recordClass = kClassIn;
        host->ttl = zone->defaultTtl;
        host->address = std::make_unique<Address>();
        ASSERT_TRUE(host->address->SetFromText(address));
        host->AttachSorted(&zone->records);
        ASSERT_TRUE(model.Save(1));
    }

    bool Control(std::uint32_t code) const {
        const auto manager = platform::OpenSCManager();
        const auto service = platform::OpenService(manager.get(), platform::kServiceName);
        platform::SERVICE_STATUS status;
        return service && platform::ControlService(service.get(), code, &status);
    }

    TempDir dir_;
    std::string root_ = dir_.file("root");
    int port_ = 0;
};

TEST_F(Bind9EndToEnd, PanelsDriveARealServer) {
    const auto start = Start("service start");
    ASSERT_EQ(start.status, 0) << start.output << ReadFile(State("named.out"));
    EXPECT_EQ(start.output, "SERVICE_RUNNING\n");
    EXPECT_TRUE(Answers("www.example.com A", "192.168.10.3\n")) << Dig("www.example.com A");
    // The secondary zone is served from its backup, its master being the
    // server itself, on its own port.
    EXPECT_TRUE(Answers("example.org SOA",
                        "ns1.example.com. hostmaster.example.com. 2026010101 10800 3600 691200 "
                        "86400\n"))
        << Dig("example.org SOA");
    EXPECT_TRUE(Answers("www.example.org A", "192.168.20.1\n"));
    EXPECT_EQ(fs::status(State("rndc.key")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The key's secret is in its own file only; the files that use it include it.
    const std::string key = ReadFile(State("rndc.key"));
    const std::size_t secretAt = key.find("secret \"");
    ASSERT_NE(secretAt, std::string::npos) << key;
    const std::string secret = key.substr(secretAt + 8, key.find('"', secretAt + 8) - secretAt - 8);
    ASSERT_GE(secret.size(), 16u) << key;
    for (const auto& entry : fs::directory_iterator(State(""))) {
        if (!entry.is_regular_file() || entry.path() == State("rndc.key"))
            continue;
        EXPECT_EQ(ReadFile(entry.path().string()).find(secret), std::string::npos) << entry.path();
    }

    AddHostAndSave("newhost", "192.168.77.5");
    ASSERT_TRUE(Control(platform::kControlReload));
    EXPECT_TRUE(Answers("newhost.example.com A", "192.168.77.5\n")) << Dig("newhost.example.com A");
    EXPECT_TRUE(Answers("-x 192.168.77.5", "newhost.example.com.\n")) << Dig("-x 192.168.77.5");

    EXPECT_TRUE(Control(platform::kControlDumpDatabase));
    EXPECT_TRUE(Control(platform::kControlCheckpoint));
    EXPECT_TRUE(Control(platform::kControlDebugLevel + 5));
    EXPECT_TRUE(Control(platform::kControlDumpStatistics));
    EXPECT_TRUE(Eventually([&] { return fs::exists(State("named_dump.db")); }));
    EXPECT_TRUE(Eventually([&] { return fs::exists(State("named.stats")); }));
    EXPECT_NE(Corvane("bind9 status").output.find("debug level: 5"), std::string::npos);

    const auto stop = Corvane("service stop");
    EXPECT_EQ(stop.status, 0) << stop.output;
    EXPECT_EQ(stop.output, "SERVICE_STOPPED\n");
    const auto status = Corvane("service status");
    EXPECT_EQ(status.status, 1);
    EXPECT_EQ(status.output, "SERVICE_STOPPED\n");

    const std::string log = ReadFile(root_ + "/system32/config/Corvane.log");
    EXPECT_EQ(log.rfind("starting", 0), 0u) << log;
    for (const char* message :
         {"\nall zones loaded\n", "\nrunning\n", "\nreceived control channel command 'reload'\n",
          "\nzone 77.168.192.in-addr.arpa/IN: loaded serial", "\nexiting\n"})
        EXPECT_NE(log.find(message), std::string::npos) << message << " in\n" << log;
    EXPECT_EQ(log.find("failure trying primary"), std::string::npos) << log;
    // Debug output (the start's level 1 here) goes to a file of its own.
    const std::string debugMessage = "now using logging configuration from config file";
    EXPECT_NE(ReadFile(State("named.run")).find("debug 1: " + debugMessage), std::string::npos);
    EXPECT_EQ(log.find(debugMessage), std::string::npos);
}

// With "Stats Enabled", the statistics are dumped every "Stats Interval"
// seconds, as stored, by a companion that ends with named.
TEST_F(Bind9EndToEnd, StatisticsAreDumpedOnTheInterval) {
    const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
    ASSERT_TRUE(service && service->WriteDword("Stats Enabled", 1) &&
                service->WriteDword("Stats Interval", 2));
    const auto start = Start("bind9 start");
    ASSERT_EQ(start.status, 0) << start.output;
    const auto size = [&] {
        std::error_code missing;
        const auto bytes = fs::file_size(State("named.stats"), missing);
        return missing ? 0 : bytes;
    };
    ASSERT_TRUE(Eventually([&] { return size() > 0; }));
    const auto first = size();
    EXPECT_TRUE(Eventually([&] { return size() > first; }));
    const pid_t companion = static_cast<pid_t>(std::stol(ReadFile(State("statistics.pid"))));
    ASSERT_GT(companion, 0);
    EXPECT_EQ(Corvane("bind9 stop").status, 0);
    // Ended, whether or not whoever adopted it has reaped it yet.
    EXPECT_TRUE(Eventually([&] {
        std::ifstream stat("/proc/" + std::to_string(companion) + "/stat");
        const std::string text(std::istreambuf_iterator<char>(stat), {});
        return text.empty() || text.find(") Z ") != std::string::npos;
    }));
}

TEST_F(Bind9EndToEnd, AListenAddressThatIsNoAddressIsRefused) {
    const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
    ASSERT_TRUE(service && service->WriteString("Listen Address", "localhost"));
    const auto start = Corvane("bind9 start");
    EXPECT_EQ(start.status, 1);
    EXPECT_NE(start.output.find("\"Listen Address\""), std::string::npos) << start.output;
    EXPECT_FALSE(fs::exists(State("named.pid")));
}

// On every address, the server is still driven over loopback.
TEST_F(Bind9EndToEnd, AWildcardListenAddressKeepsTheControlChannelOnLoopback) {
    const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
    ASSERT_TRUE(service && service->WriteString("Listen Address", "0.0.0.0"));
    const auto start = Start("bind9 start");
    ASSERT_EQ(start.status, 0) << start.output;
    EXPECT_EQ(Corvane("bind9 status").status, 0);
    EXPECT_TRUE(Answers("www.example.com A", "192.168.10.3\n")) << Dig("www.example.com A");
    EXPECT_EQ(Corvane("bind9 stop").status, 0);
}

// Run by root, start gives the event log to named's user: a setting that
// names a file outside the root, or one reached through a link or sharing
// its inode with one outside, is refused and the file is left untouched.
TEST_F(Bind9EndToEnd, AnEventLogThatLeadsOutOfTheRootIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives files away";
    const std::string outside = dir_.file("shadow");
    testing_support::WriteFile(outside, "root:secret\n");
    ASSERT_EQ(::chown(outside.c_str(), 0, 0), 0);
    const std::string config = root_ + "/system32/config/";
    fs::create_symlink(outside, config + "link.log");
    fs::create_hard_link(outside, config + "hard.log");
    const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
    for (const std::string& log : {outside, config + "link.log", config + "hard.log"}) {
        SCOPED_TRACE(log);
        ASSERT_TRUE(service && service->WriteString("EventLog", log));
        const auto start = Corvane("bind9 start");
        EXPECT_EQ(start.status, 1);
        EXPECT_NE(start.output.find("the event log " + log), std::string::npos) << start.output;
        EXPECT_FALSE(fs::exists(State("named.pid")));
        struct stat status {};
        ASSERT_EQ(::stat(outside.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 0u);
        EXPECT_EQ(ReadFile(outside), "root:secret\n");
    }
}

TEST_F(Bind9EndToEnd, AConfigurationTheCheckerRefusesIsNotStarted) {
    const std::string boot = root_ + "/system32/drivers/etc/named.boot";
    testing_support::WriteFile(boot, ReadFile(boot) + "primary a..b a.db\n");
    const auto start = Corvane("bind9 start");
    EXPECT_EQ(start.status, 1);
    EXPECT_NE(start.output.find("named-checkconf refused"), std::string::npos) << start.output;
    EXPECT_FALSE(fs::exists(State("named.pid")));
    EXPECT_EQ(Corvane("bind9 status").status, 1);
    // The panels, which do not show the start's output, list why after its line.
    const std::string log = ReadFile(root_ + "/system32/config/Corvane.log");
    const auto started = log.rfind("starting Corvane");
    ASSERT_NE(started, std::string::npos) << log;
    EXPECT_NE(log.find("\nnamed-checkconf refused", started), std::string::npos) << log;
}

// What named says before its own logging is set up reaches the event log
// when it does not start.
TEST_F(Bind9EndToEnd, WhyNamedDidNotStartIsInTheEventLog) {
    const std::string bin = dir_.file("bin");
    fs::create_directories(bin);
    testing_support::WriteFile(
        bin + "/named", "#!/bin/sh\nwhile [ $# -gt 0 ]; do\n"
                        "  [ \"$1\" = -L ] && echo 'loading configuration: denied' >>\"$2\"\n"
                        "  shift\ndone\nexit 1\n");
    fs::permissions(bin + "/named", fs::perms::owner_all);
    const auto start = RunCommand("PATH=\"" + bin + ":$PATH\" " + CorvaneCommand() +
                                  " bind9 start --root \"" + root_ + "\" 2>&1");
    EXPECT_EQ(start.status, 1);
    EXPECT_NE(start.output.find("loading configuration: denied"), std::string::npos)
        << start.output;
    const std::string log = ReadFile(root_ + "/system32/config/Corvane.log");
    EXPECT_NE(log.find("\nloading configuration: denied\nnamed did not start (exit status 1): "
                       "loading configuration: denied\n"),
              std::string::npos)
        << log;
}

// A reload that named-checkconf refuses leaves the running server as it was;
// a server whose control channel does not answer is still stopped.
TEST_F(Bind9EndToEnd, RefusedReloadKeepsTheServerAndStopEndsItAnyway) {
    const auto start = Start("bind9 start");
    ASSERT_EQ(start.status, 0) << start.output;
    const std::string boot = root_ + "/system32/drivers/etc/named.boot";
    const std::string good = ReadFile(boot);
    testing_support::WriteFile(boot, good + "primary a..b a.db\n");
    EXPECT_EQ(Corvane("bind9 reload").status, 1);
    EXPECT_EQ(Corvane("bind9 status").status, 0);
    EXPECT_TRUE(Answers("www.example.com A", "192.168.10.3\n")) << Dig("www.example.com A");

    std::ifstream pidFile(State("named.pid"));
    long pid = 0;
    ASSERT_TRUE(pidFile >> pid);
    const std::string rndcConf = State("rndc.conf");
    std::string conf = ReadFile(rndcConf);
    conf.replace(conf.find("default-port"), 12, "default-port 1; #");
    testing_support::WriteFile(rndcConf, conf);
    EXPECT_NE(Corvane("bind9 status").status, 0);
    const auto stop = Corvane("bind9 stop");
    EXPECT_EQ(stop.status, 0) << stop.output;
    // Ended, though perhaps not reaped yet by whatever adopted it.
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    EXPECT_TRUE(stat.empty() || stat.substr(stat.rfind(')') + 2, 1) == "Z") << stat;
}

// Started by root on a root that the user bind can read, named runs as bind,
// and still reads its control key when it reloads.
TEST_F(Bind9EndToEnd, RunsAsBindWhereBindCanReadTheRoot) {
    const passwd* bind = ::getpwnam("bind");
    if (::geteuid() != 0 || bind == nullptr)
        GTEST_SKIP() << "needs root and a user bind";
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    for (const auto& entry : fs::recursive_directory_iterator(root_))
        ASSERT_EQ(::lchown(entry.path().c_str(), bind->pw_uid, bind->pw_gid), 0);
    ASSERT_EQ(::lchown(root_.c_str(), bind->pw_uid, bind->pw_gid), 0);
    // A name in named's folder for a file of root's is not named's to take.
    const std::string outside = dir_.file("shadow");
    testing_support::WriteFile(outside, "root:secret\n");
    fs::create_directories(State(""));
    fs::create_hard_link(outside, State("planted"));
    const auto start = Start("bind9 start");
    ASSERT_EQ(start.status, 0) << start.output;
    std::ifstream pidFile(State("named.pid"));
    long pid = 0;
    ASSERT_TRUE(pidFile >> pid);
    struct stat process {};
    ASSERT_EQ(::stat(("/proc/" + std::to_string(pid)).c_str(), &process), 0);
    EXPECT_EQ(process.st_uid, bind->pw_uid);
    struct stat planted {};
    ASSERT_EQ(::stat(outside.c_str(), &planted), 0);
    EXPECT_EQ(planted.st_uid, 0u);
    EXPECT_EQ(Corvane("bind9 reload").status, 0);
    EXPECT_TRUE(Answers("www.example.com A", "192.168.10.3\n")) << Dig("www.example.com A");
    EXPECT_EQ(Corvane("bind9 stop").status, 0);
}

} // namespace
