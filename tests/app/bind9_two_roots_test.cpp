// Machine roots made by corvane init get ports of their own: two run side by
// side, each answering for its own zones, and a root whose port another
// server holds is refused before its named starts.
#include "test_support.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace {

namespace fs = std::filesystem;
using testing_support::CorvaneCommand;
using testing_support::Installed;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

// The port stays text, as it is compared and pasted into command lines; it is empty when the
// output of init names no port.
struct Root {
    std::string path;
    std::string listenPort;
};

// Make records a root in roots_ before any server of it is started, so TearDown finds it even when
// an assertion ends the test early.
class Bind9TwoRoots : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Installed("named") || !Installed("rndc") || !Installed("dig"))
            GTEST_SKIP() << "BIND 9 (named, rndc, dig) is not installed";
    }

    void TearDown() override {
        // The stop command is tried first. If the pid file is still there, signal 0 only probes
        // whether the process exists, and SIGKILL follows if it does. The check for a positive pid
        // matters: kill takes 0 and negative numbers as process groups, and 0 would hit the test's
        // own.
        for (const Root& root : roots_) {
            Corvane(root, "bind9 stop");
            std::ifstream file(root.path + "/system32/config/bind9/named.pid");
            long pid = 0;
            if (file >> pid && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0)
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }

    // A root made by init, with `name` as the one host of its example.com.
    Root Make(const std::string& name, const std::string& options = "") {
        Root root{dir_.file(name), ""};
        const auto init = Corvane(root, "init " + options);
        EXPECT_EQ(init.status, 0) << init.output;
        std::smatch port;
        const std::string text = init.output;
        // Output holding "listen port 5301" gives "5301".
        if (std::regex_search(text, port, std::regex("listen port (\\d+)")))
            root.listenPort = port[1];
        const std::string zone = root.path + "/system32/drivers/etc/example.com.db";
        // The name is relative, so "first" becomes first.example.com. Both roots use the same
        // address; the name alone tells whose zone answered.
        WriteFile(zone, ReadFile(zone) + name + "\tIN\tA\t127.0.0.9\n");
        roots_.push_back(root);
        return root;
    }

    testing_support::CommandResult Corvane(const Root& root, const std::string& arguments) const {
        return RunCommand(CorvaneCommand() + " " + arguments + " --root \"" + root.path +
                          "\" 2>&1");
    }

    std::string Dig(const Root& root, const std::string& name) const {
        // With +short a name the zone lacks gives empty output, which the test compares against.
        return RunCommand("dig +short +time=2 +tries=2 @127.0.0.1 -p " + root.listenPort + " " +
                          name + ".example.com A")
            .output;
    }

    TempDir dir_;
    std::vector<Root> roots_;
};

TEST_F(Bind9TwoRoots, EachAnswersOnItsOwnPortAndATakenPortIsRefused) {
    const Root first = Make("first");
    const Root second = Make("second");
    ASSERT_NE(first.listenPort, "");
    ASSERT_NE(first.listenPort, second.listenPort);
    for (const Root& root : {first, second}) {
        const auto start = Corvane(root, "bind9 start");
        ASSERT_EQ(start.status, 0) << start.output;
    }
    // Several rounds give a mix-up that shows only now and then more chances to appear.
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_EQ(Dig(first, "first"), "127.0.0.9\n");
        EXPECT_EQ(Dig(first, "second"), "");
        EXPECT_EQ(Dig(second, "second"), "127.0.0.9\n");
        EXPECT_EQ(Dig(second, "first"), "");
    }

    // Make expects init to succeed although the first server holds this port; the refusal is due
    // only at the start.
    const Root third = Make("third", "--port " + first.listenPort);
    const auto refused = Corvane(third, "bind9 start");
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.output.find("the port " + first.listenPort + " on 127.0.0.1 is taken by " +
                                  "named (pid "),
              std::string::npos)
        << refused.output;
    EXPECT_NE(refused.output.find("of the root " + first.path), std::string::npos)
        << refused.output;
    // The refused start must leave the first server answering and no server running for the third
    // root.
    EXPECT_EQ(Dig(first, "first"), "127.0.0.9\n");
    EXPECT_EQ(Corvane(third, "bind9 status").status, 1);
}

} // namespace
