// Two `corvane save --beginner` of one machine root at once, again and again,
// as two panels or a panel and a script would. Each save either succeeds or
// says that it wrote nothing; after every round each zone file of named.boot
// is whole and named-checkzone loads it, and no temporary file is left.
#include "model/boot_file.h"
#include "model/zone.h"
#include "test_support.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

// StartSave passes this to posix_spawn, so the tool runs with the test's own environment.
extern char** environ;

namespace {

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr int kRounds = 12;
constexpr int kZones = 8;
constexpr int kHosts = 300;

// Lays out a machine whose named.boot names the forward zones and no reverse zone. Any primary
// zone beyond these was therefore added by a save, which is what the zone count in the test relies
// on.
void WriteMachine(const std::string& root) {
    const std::string etc = root + "/system32/drivers/etc/";
    std::filesystem::create_directories(etc);
    std::filesystem::create_directories(root + "/system32/config");
    WriteFile(root + "/system32/config/registry.reg",
              "REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n"
              "\"Generate C Class\"=dword:00000000\n\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters]\n"
              "\"Hostname\"=\"ns1\"\n\"Domain\"=\"example.com\"\n");
    // The variable stays unexpanded in the file, so PrimaryZones has to set SystemRoot to the root
    // before it loads the machine.
    std::string boot = "directory\t%SystemRoot%/system32/drivers/etc\ncache\t.\tnamed.root\n";
    WriteFile(etc + "named.root", ".\t3600000\tIN\tNS\tA.ROOT-SERVERS.NET.\n"
                                  "A.ROOT-SERVERS.NET.\t3600000\tIN\tA\t198.41.0.4\n");
    for (int z = 0; z < kZones; ++z) {
        const std::string domain = "zone" + std::to_string(z) + ".example";
        std::string zone = "@\tIN\tSOA\tns1.example.com. hostmaster.example.com. "
                           "( 2020010101 10800 3600 691200 86400 )\n"
                           "\tIN\tNS\tns1.example.com.\n";
        for (int h = 0; h < kHosts; ++h)
            zone += "host" + std::to_string(h) + "\tIN\tA\t10." + std::to_string(z) + "." +
                    std::to_string(h % 4) + "." + std::to_string(h % 250 + 1) + "\n";
        WriteFile(etc + domain + ".db", zone);
        boot += "primary\t" + domain + "\t" + domain + ".db\n";
    }
    WriteFile(etc + "named.boot", boot);
}

struct Save {
    pid_t pid = -1;
    std::string errors; // the file its standard error went to
};

// Returns as soon as the process is started, so that a second save can overlap it. The caller has
// to reap the process through ExitStatus.
Save StartSave(const std::string& root, const std::string& errors) {
    std::string tool = std::getenv("CORVANE_TOOL");
    std::vector<std::string> words = {tool, "save", "--beginner", "--root", root};
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must neither change nor go away before
    // posix_spawn has returned.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is opened in the child alone. Truncating matters because each round reuses the
    // same two log files: without it, words left from an earlier round could excuse a later
    // failure.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    Save save{-1, errors};
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(::posix_spawn(&save.pid, tool.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return save;
}

// A process ended by a signal gives -1, which is neither of the two statuses the test accepts, so
// a crash counts as a failure.
int ExitStatus(pid_t pid) {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The primary zones named.boot names now: domain and file.
std::vector<std::pair<std::string, std::string>> PrimaryZones(const std::string& root) {
    // The working directory and SystemRoot belong to the whole test process. Both are put back at
    // the end, so that loading the model does not affect the next round.
    const auto previous = std::filesystem::current_path();
    ::setenv("SystemRoot", root.c_str(), 1);
    std::vector<std::pair<std::string, std::string>> zones;
    {
        // The inner block destroys the model before the variable and the directory it was loaded
        // under are reset.
        CBootFile model;
        EXPECT_TRUE(model.LoadDefault()) << model.lastErrorText;
        for (int i = 0; i < model.zones.GetCount(); ++i) {
            const CZone& zone = *ElementAt<CZone>(model.zones, i);
            if (zone.kind == kZonePrimary)
                zones.emplace_back(zone.domain, zone.fileName);
        }
    }
    ::unsetenv("SystemRoot");
    std::filesystem::current_path(previous);
    return zones;
}

TEST(ConcurrentSave, TwoSavesOfOneRootLeaveEveryFileWholeAndSayWhatTheyDid) {
    // StartSave builds a std::string from this variable, which must not be done with a null
    // pointer.
    ASSERT_NE(std::getenv("CORVANE_TOOL"), nullptr);
    if (!testing_support::Installed("named-checkzone"))
        GTEST_SKIP() << "named-checkzone is not installed";
    TempDir root;
    TempDir logs;
    // Written once, before the rounds: from the second round on, the saves start from what the
    // previous pair left behind.
    WriteMachine(root.path());
    const std::string etc = root.path() + "/system32/drivers/etc/";
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Both saves are started before either is waited for; waiting in between would run them
        // one after the other.
        const Save first = StartSave(root.path(), logs.file("first"));
        const Save second = StartSave(root.path(), logs.file("second"));
        for (const Save& save : {first, second}) {
            const int status = ExitStatus(save.pid);
            const std::string said = ReadFile(save.errors);
            // Both saves of a round may be refused, as long as each says so. In the first round at
            // least one must get through, or the zone count below stays at 8 and fails.
            EXPECT_TRUE(status == 0 ||
                        (status == 1 && said.find("nothing was written") != std::string::npos))
                << "exit " << status << ": " << said;
        }
        const auto zones = PrimaryZones(root.path());
        ASSERT_GT(zones.size(), static_cast<std::size_t>(kZones)) << "no reverse zone was built";
        // Starting from "true" lets every zone be added in the same way, as in "true &&
        // named-checkzone ... && named-checkzone ...". The chain ends at the first zone that does
        // not load, and its status becomes that of the whole command.
        std::string checks = "true";
        for (const auto& [domain, file] : zones)
            checks += " && named-checkzone -q -i local '" + domain + "' '" + etc + file + "'";
        const auto checked = RunCommand(checks + " 2>&1");
        EXPECT_EQ(checked.status, 0) << checked.output;
        // Both processes have been reaped by now, so a temporary file found here is a leftover and
        // not one still being written.
        for (const auto& entry : std::filesystem::directory_iterator(etc))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << entry.path();
        // The next round would start from the damaged files and only repeat the failure.
        if (HasFailure())
            break;
    }
}

} // namespace
