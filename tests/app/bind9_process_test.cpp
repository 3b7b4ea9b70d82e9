// `corvane bind9` and the processes it meets: a pid file that names another
// program, a server that ignores its stop, one that never answers its control
// channel, and a second start of a running server.
#include "platform/service_manager.h"
#include "platform/settings_store.h"
#include "test_support.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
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
using testing_support::WriteFile;

// Whether `pid` is a process that has not ended (a zombie has ended).
bool Alive(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    return !stat.empty() && stat.substr(stat.rfind(')') + 2, 1) != "Z";
}

// A root made by `corvane init` on ports of its own, and the programs a test
// starts in place of a server; all of them are ended with the test.
class Bind9Processes : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Installed("named") || !Installed("rndc"))
            GTEST_SKIP() << "BIND 9 (named, rndc) is not installed";
        ASSERT_EQ(Corvane("init").status, 0);
        setenv("SystemRoot", root_.c_str(), 1);
        const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
        ASSERT_TRUE(service);
        ASSERT_TRUE(service->WriteDword("Listen Port", static_cast<std::uint32_t>(FreePort())));
        ASSERT_TRUE(service->WriteDword("Control Port", static_cast<std::uint32_t>(FreePort())));
        // Names of the generated records that need no resolver.
        const auto tcpip = platform::SettingsKey::Open(platform::kTcpipKeyPath);
        ASSERT_TRUE(tcpip && tcpip->WriteString("Hostname", "localhost") &&
                    tcpip->WriteString("Domain", ""));
        fs::create_directories(State(""));
        fs::create_directories(bin_);
    }

    void TearDown() override {
        fs::current_path(fs::temp_directory_path());
        for (const pid_t pid : started_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (fs::exists(State("named.pid")))
            Corvane("bind9 stop");
        unsetenv("SystemRoot");
    }

    testing_support::CommandResult Corvane(const std::string& arguments) const {
        return RunCommand("PATH=\"" + bin_ + ":$PATH\" " + CorvaneCommand() + " " + arguments +
                          " --root \"" + root_ + "\" 2>&1");
    }

    std::string State(const std::string& name) const {
        return root_ + "/system32/config/bind9/" + name;
    }

    // Writes an executable shell script.
    void Script(const std::string& path, const std::string& body) const {
        fs::create_directories(fs::path(path).parent_path());
        WriteFile(path, "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all);
    }

    // Starts `program` as a child of the test, named in the pid file.
    pid_t StartNamedInPidFile(const std::string& program) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        started_.push_back(pid);
        WriteFile(State("named.pid"), std::to_string(pid) + "\n");
        return pid;
    }

    TempDir dir_;
    std::string root_ = dir_.file("root");
    std::string bin_ = dir_.file("bin");
    std::vector<pid_t> started_;
};

// The pid file outlived its server and the number now belongs to another
// program: stop must not signal it.
TEST_F(Bind9Processes, AStalePidFileNamingAnotherProgramIsLeftAlone) {
    Script(dir_.file("other/sleeper"), "while :; do sleep 1; done\n");
    const pid_t other = StartNamedInPidFile(dir_.file("other/sleeper"));
    ASSERT_TRUE(Alive(other));
    const auto stop = Corvane("bind9 stop");
    EXPECT_EQ(stop.status, 1);
    EXPECT_NE(stop.output.find("named is not running"), std::string::npos) << stop.output;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(Alive(other));
}

// A named that neither answers its control channel nor ends on SIGTERM: the
// stop gives up after its allowance and says so.
TEST_F(Bind9Processes, AStopThatIsIgnoredEndsWithItsAllowance) {
    Script(dir_.file("daemon/named"), "trap '' TERM\nwhile :; do sleep 1; done\n");
    const pid_t named = StartNamedInPidFile(dir_.file("daemon/named"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // its trap is set
    const auto stop = Corvane("bind9 stop");
    EXPECT_EQ(stop.status, 1);
    EXPECT_NE(stop.output.find("named (pid " + std::to_string(named) + ") has not ended yet"),
              std::string::npos)
        << stop.output;
    EXPECT_TRUE(Alive(named));
}

// A named that goes to the background but never opens its control channel is
// not reported started: it is stopped again.
TEST_F(Bind9Processes, AServerThatNeverAnswersItsControlChannelIsStoppedAgain) {
    // Alone on its loopback, so that no other test's server takes its ports.
    if (!testing_support::EnterPrivateLoopback())
        GTEST_SKIP() << "needs a network namespace of its own";
    Script(dir_.file("daemon/named"), "while :; do sleep 1; done\n");
    Script(bin_ + "/named", "\"" + dir_.file("daemon/named") + "\" >/dev/null 2>&1 &\necho $! >\"" +
                                State("named.pid") + "\"\n");
    const auto start = Corvane("bind9 start");
    EXPECT_EQ(start.status, 1);
    EXPECT_NE(start.output.find("does not answer on its control channel"), std::string::npos)
        << start.output;
    std::ifstream pidFile(State("named.pid"));
    pid_t daemon = 0;
    ASSERT_TRUE(pidFile >> daemon);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Alive(daemon) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(Alive(daemon));
}

// A second start while the server runs is refused and leaves it serving.
TEST_F(Bind9Processes, ASecondStartIsRefusedAndTheServerGoesOn) {
    const auto first = Corvane("bind9 start");
    ASSERT_EQ(first.status, 0) << first.output << ReadFile(State("named.out"));
    const std::string pid = ReadFile(State("named.pid"));
    const auto second = Corvane("bind9 start");
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.output.find("named is already running"), std::string::npos) << second.output;
    EXPECT_EQ(ReadFile(State("named.pid")), pid);
    EXPECT_EQ(Corvane("bind9 status").status, 0);
}

} // namespace
