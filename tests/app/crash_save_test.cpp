// `corvane save --beginner` on a machine with many zones, killed with SIGKILL
// at pseudo-random moments of its run. After every kill each file must be
// whole, its old or its new version, and the machine must load with no
// rejected line.
//
// The tool takes its clock from the system, so two saves a second apart write
// different headers: versions are compared without the header's
// "; File Created/Modified" line and with the SOA serial line blanked (the
// serial is date-based and moves on at midnight). Everything else must match
// byte for byte. A killed save may leave its temporary file behind; such a
// file is no version of any file and is only counted.
#include "model/boot_file.h"
#include "model/zone.h"
#include "test_support.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Tree = testing_support::FileTree;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr int kZones = 40;
constexpr int kHostsPerZone = 120;
constexpr int kKills = 40;
constexpr unsigned kSeed = 20260101;

const char* const kEtc = "system32/drivers/etc/";

// The text of a file as far as the comparison goes (see the top of the file).
std::string Comparable(const std::string& text) {
    static const std::regex serialLine(R"(^\s*[0-9]+\s*; Serial.*$)");
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.find("; File Created/Modified") != std::string::npos)
            continue;
        out += std::regex_match(line, serialLine) ? "<serial>" : line;
        out += '\n';
    }
    return out;
}

Tree Snapshot(const std::string& root) {
    Tree tree = testing_support::ReadTree(root);
    for (auto& [path, content] : tree)
        content = Comparable(content);
    return tree;
}

// The machine before the save: forward zones of hosts spread over several
// networks, half of their reverse zones present with stale pointers.
std::map<std::string, std::string> OldMachine() {
    std::map<std::string, std::string> files;
    files["system32/config/registry.reg"] =
        "REGEDIT4\n\n"
        "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n"
        "\"Generate C Class\"=dword:00000000\n\n"
        "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters]\n"
        "\"Hostname\"=\"ns1\"\n"
        "\"Domain\"=\"example.com\"\n";
    std::string boot = "directory\t%SystemRoot%/system32/drivers/etc\n"
                       "cache\t.\tnamed.root\n"
                       "primary\t0.0.127.in-addr.arpa\tnamed.local\n";
    const std::string apex = "@\tIN\tSOA\tns1.example.com. hostmaster.example.com. "
                             "( 2020010101 10800 3600 691200 86400 )\n"
                             "\tIN\tNS\tns1.example.com.\n";
    files[std::string(kEtc) + "named.root"] = ".\t3600000\tIN\tNS\tA.ROOT-SERVERS.NET.\n";
    files[std::string(kEtc) + "named.local"] = apex + "1\tIN\tPTR\tlocalhost.\n";
    for (int z = 0; z < kZones; ++z) {
        const std::string domain = "zone" + std::to_string(z) + ".example";
        std::string zone = apex + "\tIN\tMX\t10 mail." + domain + ".\n";
        for (int h = 0; h < kHostsPerZone; ++h) {
            zone += "host" + std::to_string(h) + "\tIN\tA\t10." + std::to_string(z) + "." +
                    std::to_string(h % 3) + "." + std::to_string(h + 1) + "\n";
            if (h % 10 == 0)
                zone += "\tIN\tHINFO\t\"PC\" \"UNIX\"\n";
        }
        files[std::string(kEtc) + domain + ".db"] = zone;
        boot += "primary\t" + domain + "\t" + domain + ".db\n";
        if (z % 2 == 0) {
            const std::string reverse = "0." + std::to_string(z) + ".10.in-addr.arpa";
            files[std::string(kEtc) + reverse + ".db"] = apex + "250\tIN\tPTR\tgone.example.\n";
            boot += "primary\t" + reverse + "\t" + reverse + ".db\n";
        }
    }
    files[std::string(kEtc) + "named.boot"] = boot;
    return files;
}

pid_t StartSave(const std::string& root) {
    const char* tool = std::getenv("CORVANE_TOOL");
    std::vector<std::string> words = {tool, "save", "--beginner", "--root", root};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, tool, nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return status;
}

// How a save started at `start` ended: killed once `wait` had passed, or on
// its own before that, after `lived`.
struct Ending {
    bool killed = false;
    Clock::duration lived{};
};

Ending KillAfter(pid_t pid, Clock::time_point start, Clock::duration wait) {
    int status = 0;
    while (Clock::now() - start < wait) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return {WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, Clock::now() - start};
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGKILL);
    status = Wait(pid);
    return {WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, Clock::now() - start};
}

// Loads named.boot and every primary zone of the machine in this process;
// answers a description of the first problem, or "".
std::string LoadProblems(const std::string& root) {
    const auto previous = std::filesystem::current_path();
    ::setenv("SystemRoot", root.c_str(), 1);
    std::string problem;
    {
        CBootFile model;
        if (!model.LoadDefault() || !model.lastErrorText.empty())
            problem = "named.boot: " + model.lastErrorText;
        for (int i = 0; problem.empty() && i < model.zones.GetCount(); ++i) {
            CZone* zone = ElementAt<CZone>(model.zones, i);
            if (zone->kind != kZonePrimary)
                continue;
            const int rejected = zone->Load();
            if (rejected != 0)
                problem = zone->fileName + ": " + std::to_string(rejected) + " rejected";
        }
    }
    ::unsetenv("SystemRoot");
    std::filesystem::current_path(previous);
    return problem;
}

std::optional<std::string> StateIn(const Tree& tree, const std::string& path) {
    const auto found = tree.find(path);
    return found == tree.end() ? std::nullopt : std::optional<std::string>(found->second);
}

TEST(CrashSave, EveryKillLeavesEachFileOldOrNewAndTheMachineLoadable) {
    ASSERT_NE(std::getenv("CORVANE_TOOL"), nullptr);
    TempDir root;
    const auto machine = OldMachine();
    testing_support::WriteTree(root.path(), machine);
    const Tree old = Snapshot(root.path());
    ASSERT_EQ(LoadProblems(root.path()), "");

    // The kills are spread over the shortest of a few clean saves. A machine
    // busier then than later would push kills past the save: a save that ends
    // before its kill narrows the spread to the time it took.
    auto duration = Clock::duration::max();
    for (int run = 0; run < 3; ++run) {
        testing_support::WriteTree(root.path(), machine);
        const auto start = Clock::now();
        ASSERT_EQ(Wait(StartSave(root.path())), 0);
        duration = std::min(duration, Clock::now() - start);
    }
    const auto calibrated = duration;
    const Tree saved = Snapshot(root.path());
    ASSERT_EQ(LoadProblems(root.path()), "");
    ASSERT_GT(saved.size(), old.size()) << "the save built no reverse zone";
    std::set<std::string> paths;
    for (const Tree* tree : {&old, &saved})
        for (const auto& entry : *tree)
            paths.insert(entry.first);

    std::mt19937 random(kSeed);
    int landed = 0;
    int mixed = 0; // kills that left some files new and others old
    int leftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(duration);
        const auto wait = std::chrono::microseconds(
            std::uniform_int_distribution<long long>(0, limit.count())(random));
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(wait.count()) +
                     " us");
        testing_support::WriteTree(root.path(), machine);
        const auto start = Clock::now();
        const Ending ending = KillAfter(StartSave(root.path()), start, wait);
        landed += ending.killed;
        if (!ending.killed)
            duration = std::min(duration, ending.lived);
        const Tree now = Snapshot(root.path());
        bool someOld = false;
        bool someNew = false;
        for (const std::string& path : paths) {
            const auto state = StateIn(now, path);
            const bool isOld = state == StateIn(old, path);
            const bool isNew = state == StateIn(saved, path);
            EXPECT_TRUE(isOld || isNew) << path << " is neither its old nor its new version";
            someOld = someOld || (isOld && !isNew);
            someNew = someNew || (isNew && !isOld);
        }
        mixed += someOld && someNew;
        for (const auto& entry : now)
            leftovers += !paths.count(entry.first);
        EXPECT_EQ(LoadProblems(root.path()), "");
    }
    EXPECT_GE(landed, kKills / 2) << "most kills came after the save had ended";
    RecordProperty("kills", kKills);
    RecordProperty("kills_during_save", landed);
    RecordProperty("kills_amid_replacements", mixed);
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    std::cout << "save of " << kZones << " zones, " << ms(calibrated) << " ms (" << ms(duration)
              << " ms at the end): " << landed << " of " << kKills << " kills during the save, "
              << mixed << " amid its replacements, " << leftovers << " temporary files left\n";
}

} // namespace
