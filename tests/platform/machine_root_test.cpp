/*
 * Checks how a machine root, the directory tree holding the settings and the name server's files,
 * is created and selected. Creation copies a source tree and writes this machine's host and domain
 * names into the copy's registry. Selection takes an explicit path or consults environment
 * variables, and can create a per-user root on first use. Both depend on process-wide state, so
 * the fixture clears the variables and fixes the sources of the names before each test, then
 * restores them.
 */
#include "platform/machine_root.h"
#include "platform/settings_store.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

const char* const kSourceRegistry =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n"
    "\"Admin Level\"=dword:00000000\n";

// A small source tree standing for the demo root.
class MachineRoot : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(source.file("system32/config"));
        fs::create_directories(source.file("system32/drivers/etc"));
        WriteFile(source.file("system32/drivers/etc/named.boot"), "directory .\n");
        WriteFile(source.file("system32/config/registry.reg"), kSourceRegistry);
        // Selection reads these variables, so values from the caller's environment would decide
        // the results. An unset one is saved as nullopt, which keeps it apart from one set to an
        // empty string.
        for (const char* name : {"SystemRoot", "CORVANE_ROOT", "XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        // The later search line takes the place of the domain line and its first entry counts, so
        // the tests expect corp.example as the domain.
        WriteFile(names.file("resolv.conf"),
                  "domain lab.example\nsearch corp.example other.example\n");
        platform::SetMachineNameSourcesForTesting({"ns7", names.file("resolv.conf")});
    }
    // Runs after failed tests too. Selection itself sets SystemRoot, so without this a root in a
    // deleted temporary directory would reach later tests.
    void TearDown() override {
        platform::SetMachineNameSourcesForTesting({});
        for (const auto& [name, value] : saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    TempDir source;
    TempDir work;
    TempDir names; // this machine's host name and resolver file, fixed
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST(MachineNames, SplitsTheHostNameElseAsksTheResolverConfiguration) {
    // A dot in the host name settles the domain before the resolver text is used: ns1.example.com
    // gives example.com although the text says other.org. A plain host name takes the domain from
    // the text, where a final dot is dropped and a search line without entries gives nothing.
    const struct {
        const char* host;
        const char* resolvConf;
        const char* hostname;
        const char* domain;
    } cases[] = {
        {"ns1.example.com", "domain other.org\n", "ns1", "example.com"},
        {"ns1", "# local\nnameserver 127.0.0.1\ndomain example.org.\n", "ns1", "example.org"},
        {"ns1", "search a.example b.example\n", "ns1", "a.example"},
        {"ns1", "domain first.example\nsearch second.example\n", "ns1", "second.example"},
        {"ns1", "nameserver 127.0.0.1\nsearch\n", "ns1", ""},
        {"ns1", "", "ns1", ""},
        {"ns1.", "", "ns1", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const platform::MachineNames names = platform::MachineNamesFrom(c.host, c.resolvConf);
        EXPECT_EQ(names.hostname, c.hostname) << c.host << " / " << c.resolvConf;
        EXPECT_EQ(names.domain, c.domain) << c.host << " / " << c.resolvConf;
    }
}

TEST_F(MachineRoot, CreatesACopyWithThisMachinesNames) {
    const std::string root = work.file("root");
    std::string error;
    ASSERT_TRUE(platform::CreateMachineRoot(root, source.path(), error)) << error;
    EXPECT_EQ(ReadFile(root + "/system32/drivers/etc/named.boot"), "directory .\n");
    const std::string store = root + "/system32/config/registry.reg";
    // The source has no Tcpip key, so one is added after a blank line, and the text already there
    // stays byte for byte the same.
    EXPECT_EQ(ReadFile(store), std::string(kSourceRegistry) + "\n[" + platform::kTcpipKeyPath +
                                   "]\n\"Hostname\"=\"ns7\"\n\"Domain\"=\"corp.example\"\n");
    // The source itself is left alone.
    EXPECT_EQ(ReadFile(source.file("system32/config/registry.reg")), kSourceRegistry);
}

// A machine without a host name or a resolver file gets empty names.
TEST_F(MachineRoot, AMachineWithoutNamesGetsEmptyOnes) {
    platform::SetMachineNameSourcesForTesting({"", names.file("absent.conf")});
    std::string error;
    ASSERT_TRUE(platform::CreateMachineRoot(work.file("root"), source.path(), error)) << error;
    // Both values are written even when empty, so a reader finds the names present but blank.
    EXPECT_NE(ReadFile(work.file("root/system32/config/registry.reg"))
                  .find("\"Hostname\"=\"\"\n\"Domain\"=\"\"\n"),
              std::string::npos);
}

TEST_F(MachineRoot, FillsAnEmptyDirectoryAndRefusesAFullOne) {
    std::string error;
    // The target already exists here, unlike in the other tests; being empty is enough for it to
    // be accepted.
    ASSERT_TRUE(platform::CreateMachineRoot(work.path(), source.path(), error)) << error;
    EXPECT_TRUE(fs::exists(work.file("system32/drivers/etc/named.boot")));
    // The first call filled the directory, so the same call now fails. The message must name the
    // directory and fit on one line, and the files already there must survive.
    EXPECT_FALSE(platform::CreateMachineRoot(work.path(), source.path(), error));
    EXPECT_NE(error.find(work.path()), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_TRUE(fs::exists(work.file("system32/drivers/etc/named.boot")));
}

TEST_F(MachineRoot, FailedCreationLeavesNothingBehind) {
    std::string error;
    EXPECT_FALSE(platform::CreateMachineRoot(work.file("a"), source.file("missing"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(work.file("a")));
    // A source store that cannot be parsed is not overwritten, so no names.
    WriteFile(source.file("system32/config/registry.reg"), "[-HKEY_LOCAL_MACHINE\\X]\n");
    // Here the source tree exists and the failure comes from its registry, yet the target
    // directory must still be gone afterwards.
    EXPECT_FALSE(platform::CreateMachineRoot(work.file("b"), source.path(), error));
    EXPECT_FALSE(fs::exists(work.file("b")));
}

TEST_F(MachineRoot, SelectsTheRootInItsOrder) {
    std::string error;
    const std::string cwd = fs::current_path().string();
    // A relative argument is resolved against the current directory, and its final slash is
    // dropped: "given/" becomes the absolute path of "given". The old directory is restored before
    // the first assertion, so a failure cannot leave the process in a directory about to be
    // deleted.
    fs::current_path(work.path());
    const auto relative = platform::SelectMachineRoot(std::string("given/"), error);
    fs::current_path(cwd);
    ASSERT_TRUE(relative) << error;
    EXPECT_EQ(*relative, work.file("given"));
    // Selection also exports its result through SystemRoot, which is why the next call, without an
    // argument, finds the same root.
    EXPECT_EQ(std::string(std::getenv("SystemRoot")), work.file("given"));

    EXPECT_EQ(platform::SelectMachineRoot(std::nullopt, error), work.file("given"));
    ::setenv("CORVANE_ROOT", work.file("corvane-root").c_str(), 1);
    ::setenv("SystemRoot", "", 1);
    // An empty SystemRoot counts as unset, so CORVANE_ROOT is next in line.
    EXPECT_EQ(platform::SelectMachineRoot(std::nullopt, error), work.file("corvane-root"));
    // An explicit argument wins over both variables.
    EXPECT_EQ(platform::SelectMachineRoot(std::string("/srv/x"), error), "/srv/x");
}

TEST_F(MachineRoot, PerUserRootFollowsXdgThenHome) {
    std::string error;
    // With the four variables cleared there is nothing to derive a root from, so the answer is
    // nullopt with an error text.
    EXPECT_EQ(platform::SelectMachineRoot(std::nullopt, error), std::nullopt);
    EXPECT_FALSE(error.empty());
    // Existing per-user roots are used as they are.
    fs::create_directories(work.file("home/.local/share/corvane/system32"));
    fs::create_directories(work.file("xdg/corvane/system32"));
    ::setenv("HOME", work.file("home").c_str(), 1);
    // HOME gets .local/share added before the corvane directory.
    EXPECT_EQ(platform::SelectMachineRoot(std::nullopt, error),
              work.file("home/.local/share/corvane"));
    ::unsetenv("SystemRoot");
    ::setenv("XDG_DATA_HOME", work.file("xdg").c_str(), 1);
    // XDG_DATA_HOME is used without .local/share, and it wins although HOME is still set.
    EXPECT_EQ(platform::SelectMachineRoot(std::nullopt, error), work.file("xdg/corvane"));
}

TEST_F(MachineRoot, PerUserRootIsMadeFromTheDemoRootOnFirstUse) {
    // The demo root lies outside this test's own directories and may be absent; without it there
    // is nothing to copy.
    if (!fs::is_directory(platform::DemoRootDirectory())) {
        GTEST_SKIP() << "no demo root at " << platform::DemoRootDirectory();
    }
    ::setenv("XDG_DATA_HOME", work.file("xdg").c_str(), 1);
    std::string error;
    const auto root = platform::SelectMachineRoot(std::nullopt, error);
    ASSERT_EQ(root, work.file("xdg/corvane")) << error;
    EXPECT_TRUE(fs::exists(*root + "/system32/drivers/etc/named.boot"));
    // No store path is passed, so opening the key also shows that the settings are now looked up
    // in the new root.
    const auto key = platform::SettingsKey::Open(platform::kTcpipKeyPath);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadString("Hostname"), "ns7");
    EXPECT_EQ(key->ReadString("Domain"), "corp.example");
}

} // namespace
