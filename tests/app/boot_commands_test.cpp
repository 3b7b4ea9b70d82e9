/*
 * Runs `corvane init`, `check` and `save` as a user would and compares their exit status, their
 * messages and the files they leave. The fixture makes a demo root for each of its tests, which
 * then edits the boot file, zone files or registry below it and runs the tool again. State passes
 * between runs only through those files, so the order of edits and runs matters. Several tests
 * read a file before a save and again after it, to show what the save must leave alone. Where
 * BIND's own checkers are called, they give a second opinion on the same zone files.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing_support::CorvaneCommand;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

// A fresh copy of the demo root, made by `corvane init`.
class BootCommands : public ::testing::Test {
protected:
    // A failed assertion here ends the test before its body runs, so the bodies can rely on a
    // filled root.
    void SetUp() override {
        const auto init = Run("init");
        ASSERT_EQ(init.status, 0) << init.output;
    }

    // Both streams are merged into one text, so the tests that compare whole output or count its
    // lines also catch stray messages on standard error.
    testing_support::CommandResult Run(const std::string& arguments) const {
        return RunCommand(CorvaneCommand() + " " + arguments + " --root \"" + root_ + "\" 2>&1");
    }

    std::string Etc(const std::string& name) const {
        return root_ + "/system32/drivers/etc/" + name;
    }

    // Replaces the whole registry file: what init wrote there, such as the Hostname value, is gone
    // afterwards. The values passed in must be complete lines in .reg syntax, each with its
    // newline.
    void SetRegistry(const std::string& serviceValues) const {
        WriteFile(
            root_ + "/system32/config/registry.reg",
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n" +
                serviceValues);
    }

    // Must stay declared before root_, whose initializer calls it; members are initialized in
    // order of declaration.
    TempDir dir_;
    std::string root_ = dir_.file("root");
};

TEST_F(BootCommands, InitRefusesADirectoryThatIsNotEmpty) {
    EXPECT_TRUE(fs::exists(Etc("named.boot")));
    EXPECT_NE(ReadFile(root_ + "/system32/config/registry.reg").find("\"Hostname\"="),
              std::string::npos);
    // The init in SetUp has already filled this root, so one more call is enough to meet the
    // refusal.
    const auto again = Run("init");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("not an empty directory"), std::string::npos) << again.output;
}

TEST_F(BootCommands, CheckReportsEveryPrimaryZone) {
    const auto check = Run("check");
    EXPECT_EQ(check.status, 0) << check.output;
    // The whole text is compared, so the order of the zones counts and an extra warning fails the
    // test. A change to the demo zones has to be followed here.
    EXPECT_EQ(check.output,
              "example.com.db: 13 records, 0 rejected lines, serial 2026010101, default TTL 86400\n"
              "example.net.db: 9 records, 0 rejected lines, serial 2026010101, default TTL 86400\n"
              "10.168.192.in-addr.arpa.db: 5 records, 0 rejected lines, serial 2026010101, "
              "default TTL 86400\n"
              "named.local: 3 records, 0 rejected lines, serial 2026010101, default TTL 86400\n");
}

TEST_F(BootCommands, CheckFindsTheRootInTheEnvironment) {
    // Run is not used because it adds --root, which would hide whether the variable is read.
    const auto check =
        RunCommand("SystemRoot=\"" + root_ + "\" " + CorvaneCommand() + " check 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
}

// Without --root or a root in the environment the tools work on the per-user
// root, which the first of them makes from the demo root.
TEST(BootCommandsDemoRoot, CheckAndSaveWorkOnThePerUserRoot) {
    TempDir data;
    // Both root variables are removed, so one inherited from the caller cannot decide where the
    // tools work; the per-user root then lands in the temporary directory.
    const std::string environment =
        "env -u SystemRoot -u CORVANE_ROOT XDG_DATA_HOME=\"" + data.path() + "\" ";
    const auto check = RunCommand(environment + CorvaneCommand() + " check 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("example.com.db: 13 records, 0 rejected lines"), std::string::npos)
        << check.output;
    const std::string etc = data.file("corvane/system32/drivers/etc/");
    // The check alone must have made the root, since no init is run here.
    ASSERT_TRUE(fs::exists(etc + "named.boot"));
    const auto save = RunCommand(environment + CorvaneCommand() + " save --beginner 2>&1");
    EXPECT_EQ(save.status, 0) << save.output;
    // The demo root has no such zone among its primaries, so this file shows that the save built
    // it and put it in the per-user root.
    EXPECT_TRUE(fs::exists(etc + "11.168.192.in-addr.arpa.db"));
    EXPECT_EQ(RunCommand(environment + CorvaneCommand() + " check 2>&1").status, 0);
}

TEST_F(BootCommands, CheckPrintsTheRecordedErrorAndRejectedLines) {
    WriteFile(Etc("named.boot"), ReadFile(Etc("named.boot")) + "bogus directive\n");
    // 999 does not fit an address octet, so the line is rejected: the count stays at 9 records and
    // the rejected lines go from 0 to 1.
    WriteFile(Etc("example.net.db"), ReadFile(Etc("example.net.db")) + "bad\tIN\tA\t999.1.1.1\n");
    const auto check = Run("check");
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find(Etc("named.boot") + ": line 15: unknown directive 'bogus'\n"),
              std::string::npos)
        << check.output;
    EXPECT_NE(check.output.find("example.net.db: 9 records, 1 rejected lines"), std::string::npos)
        << check.output;
}

// With --server the real checkers read the demo root too, and what they
// refuse is told under the zone's name.
TEST_F(BootCommands, CheckWithTheServersCheckers) {
    if (!testing_support::Installed("named-checkzone") ||
        !testing_support::Installed("named-checkconf"))
        GTEST_SKIP() << "BIND 9's checkers are not installed";
    // The untouched root comes first, to show that a "corvane:" line in the second run stems from
    // the added zone.
    const auto clean = Run("check --server");
    EXPECT_EQ(clean.status, 0) << clean.output;
    EXPECT_EQ(clean.output.find("corvane:"), std::string::npos) << clean.output;

    WriteFile(Etc("named.boot"), ReadFile(Etc("named.boot")) + "primary\tbad.test\tbad.db\n");
    // The name ns owns both an A and a CNAME record, which DNS does not allow. Relative names take
    // the zone's name, so the message speaks of ns.bad.test.
    WriteFile(Etc("bad.db"), "@ IN SOA ns hm 1 2 3 4 5\n  IN NS ns\nns IN A 10.0.0.1\n"
                             "ns IN CNAME www\n");
    const auto refused = Run("check --server");
    // A zone the server would refuse gives 2, while the unknown directive and rejected record of
    // the test above give 1.
    EXPECT_EQ(refused.status, 2);
    for (const char* line : {"corvane: bad.test: bad.db: error: ns.bad.test: CNAME and other data",
                             "corvane: bad.test: server: dns_master_load: ",
                             "corvane: bad.test: server: zone bad.test/IN: not loaded due to "
                             "errors."})
        EXPECT_NE(refused.output.find(line), std::string::npos) << line << "\n" << refused.output;
}

TEST_F(BootCommands, SaveWritesWhatTheCheckReadsBack) {
    const auto save = Run("save");
    ASSERT_EQ(save.status, 0) << save.output;
    const std::string boot = ReadFile(Etc("named.boot"));
    // This header line shows that the file was written by the save and is not the one from init.
    EXPECT_NE(boot.find("; 'Corvane Database' control panel applet output.\n"), std::string::npos);
    EXPECT_NE(boot.find("Secondary\texample.org\t\t127.0.0.1 \texample.org.bak\n"),
              std::string::npos)
        << boot;
    const auto check = Run("check");
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(BootCommands, BeginnerSaveBuildsCheckedReverseZones) {
    const auto save = Run("save --beginner");
    ASSERT_EQ(save.status, 0) << save.output;
    const std::string boot = ReadFile(Etc("named.boot"));
    // The first three octets in reverse name the zone: hosts in 192.168.11.x belong to
    // 11.168.192.in-addr.arpa.
    for (const char* zone : {"10.168.192.in-addr.arpa", "11.168.192.in-addr.arpa",
                             "5.16.172.in-addr.arpa", "2.1.10.in-addr.arpa"})
        EXPECT_NE(boot.find(zone), std::string::npos) << zone << "\n" << boot;
    // Group 1 is the zone and group 2 its file. Secondary lines do not match, so only zones with a
    // file of their own data are checked.
    const std::regex primary("Primary\t+(\\S+)\t+(\\S+)");
    int checked = 0;
    for (std::sregex_iterator it(boot.begin(), boot.end(), primary), end; it != end; ++it) {
        // With -i local the integrity checks keep to names inside the zone, so no resolver is
        // needed.
        const auto result = RunCommand("named-checkzone -i local " + (*it)[1].str() + " " +
                                       Etc((*it)[2].str()) + " 2>&1");
        EXPECT_EQ(result.status, 0) << (*it)[1] << "\n" << result.output;
        ++checked;
    }
    // Four primaries of the demo root plus three new reverse zones (11.168.192, 5.16.172 and
    // 2.1.10) make 7; 10.168.192 was there before. The count also fails if the pattern stops
    // matching and the loop checks nothing.
    EXPECT_EQ(checked, 7);
    EXPECT_EQ(Run("check").status, 0);
}

TEST_F(BootCommands, SaveKeepsTheGateOfTheDatabasePanels) {
    const std::string boot = ReadFile(Etc("named.boot"));
    // The value 0xff is refused, whereas 1 is accepted in the test of the address class mode.
    SetRegistry("\"Generate C Class\"=dword:000000ff\n");
    auto save = Run("save");
    EXPECT_EQ(save.status, 1);
    EXPECT_EQ(std::count(save.output.begin(), save.output.end(), '\n'), 1) << save.output;
    // Now the service key is missing altogether, and --beginner must not get past that either.
    WriteFile(root_ + "/system32/config/registry.reg", "REGEDIT4\n");
    save = Run("save --beginner");
    EXPECT_EQ(save.status, 1);
    EXPECT_EQ(std::count(save.output.begin(), save.output.end(), '\n'), 1) << save.output;
    // Compared once after both attempts, so neither refused save may have touched the boot file.
    EXPECT_EQ(ReadFile(Etc("named.boot")), boot);
}

TEST_F(BootCommands, SaveWritesNothingWhenTheBootFileCannotBeRead) {
    fs::remove(Etc("named.boot"));
    const auto save = Run("save");
    EXPECT_EQ(save.status, 1);
    EXPECT_EQ(save.output,
              "corvane: Error: named.boot file does not exist at " + Etc("named.boot") + "\n");
    // The save must not make a new boot file in place of the missing one.
    EXPECT_FALSE(fs::exists(Etc("named.boot")));
}

// Done, with warnings: the read-only zone file stays, the others are saved;
// the check says beforehand that a save will leave it.
TEST_F(BootCommands, SaveWithAReadOnlyZoneFileSaysSoAndAnswersOne) {
    const std::string zone = Etc("example.com.db");
    ASSERT_TRUE(fs::exists(zone));
    fs::permissions(zone, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = ReadFile(zone);
    // Check and save share this wording; the save puts the zone's name in front of it.
    const std::string said = "\"example.com.db\" is read-only; the file is left as it is.";
    const auto check = Run("check");
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find(said), std::string::npos) << check.output;
    const auto save = Run("save --beginner");
    EXPECT_EQ(save.status, 1);
    EXPECT_NE(save.output.find("The zone example.com is not written: its file " + said),
              std::string::npos)
        << save.output;
    EXPECT_EQ(ReadFile(zone), before);
    // The zone keeps its place in the boot file although its data was not written.
    EXPECT_NE(ReadFile(Etc("named.boot")).find("example.com.db"), std::string::npos);
}

TEST_F(BootCommands, AddressClassModeFollowsTheSetting) {
    // With this value the zones follow the address classes: 10.1.2.x falls under 10.in-addr.arpa
    // (one octet) and 172.16.5.x under 16.172.in-addr.arpa (two), where the demo setting gives
    // 2.1.10 and 5.16.172.
    SetRegistry("\"Generate C Class\"=dword:00000001\n");
    ASSERT_EQ(Run("save --beginner").status, 0);
    const std::string boot = ReadFile(Etc("named.boot"));
    EXPECT_NE(boot.find("Primary\t\t10.in-addr.arpa"), std::string::npos) << boot;
    EXPECT_NE(boot.find("Primary\t\t16.172.in-addr.arpa"), std::string::npos) << boot;
}

// A file two zones share (OpenBSD's localhost.rev serves the IPv4 and the IPv6
// loopback) and a zone whose SOA does not read whole (a BIND 4 dotted serial):
// a beginner save leaves both files as they are and says why.
TEST_F(BootCommands, BeginnerSaveLeavesFilesItCannotWriteFaithfully) {
    // The owner names are relative or @, so the same text loads under either zone that names the
    // file.
    const std::string shared = "$TTL 1d\n@ IN SOA localhost. root.localhost. 1 3h 1h 1w 1d\n"
                               "  IN NS localhost.\n1 IN PTR localhost.\n";
    const std::string dotted = "@ IN SOA ns hostmaster ( 1.1 10800 3600 3600000 86400 )\n"
                               "  IN NS ns\nns IN A 192.0.2.1\nwww IN A 192.0.2.2\n";
    WriteFile(Etc("localhost.rev"), shared);
    WriteFile(Etc("dotted.db"), dotted);
    WriteFile(
        Etc("named.boot"),
        ReadFile(Etc("named.boot")) +
            "primary 127.in-addr.arpa localhost.rev\n"
            "primary 1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.ip6.arpa "
            "localhost.rev\nprimary dotted.test dotted.db\n");
    // The server's checker accepts the shared file, so it is the sharing and not its content that
    // keeps the save from writing it.
    EXPECT_EQ(
        RunCommand("named-checkzone -i local 127.in-addr.arpa " + Etc("localhost.rev")).status, 0);

    // The server refuses the dotted serial too: no SOA is read from that line.
    const auto check = Run("check");
    // The status is 2 because of the dotted serial, yet the save below answers 0: leaving these
    // two files alone does not count against it, unlike a read-only file, which gives 1.
    EXPECT_EQ(check.status, 2);
    EXPECT_NE(RunCommand("named-checkzone -q -i local dotted.test " + Etc("dotted.db")).status, 0);
    EXPECT_NE(check.output.find("localhost.rev: warning: the zone 127.in-addr.arpa is not written"),
              std::string::npos)
        << check.output;
    EXPECT_NE(
        check.output.find("dotted.db: warning: the zone dotted.test is not written by a save: "
                          "its SOA record"),
        std::string::npos)
        << check.output;

    const auto save = Run("save --beginner");
    EXPECT_EQ(save.status, 0) << save.output;
    EXPECT_NE(save.output.find("The zone 127.in-addr.arpa is not written: its file "
                               "\"localhost.rev\" is also the file of the zone 1.0.0"),
              std::string::npos)
        << save.output;
    EXPECT_NE(save.output.find("The zone dotted.test is not written: its SOA record"),
              std::string::npos)
        << save.output;
    EXPECT_EQ(ReadFile(Etc("localhost.rev")), shared);
    EXPECT_EQ(ReadFile(Etc("dotted.db")), dotted);
    // Both zones stay listed, with their lines rewritten in the save's own layout of tabs.
    const std::string boot = ReadFile(Etc("named.boot"));
    EXPECT_NE(boot.find("Primary\t\t127.in-addr.arpa\tlocalhost.rev\n"), std::string::npos) << boot;
    EXPECT_NE(boot.find("Primary\t\tdotted.test\t\tdotted.db\n"), std::string::npos) << boot;
}

// Unknown directives stay, in order and byte for byte; class suffixes stay
// on their zone lines; a second save writes the same boot file.
TEST_F(BootCommands, SavesKeepUnknownLinesAndClassSuffixes) {
    WriteFile(Etc("chaos.db"), "@ CH SOA ns hm 1 2 3 4 5\n");
    // Two unknown directives stand apart, with an options line and a zone line between them, so
    // the save has to sort the known from the unknown.
    WriteFile(Etc("named.boot"), ReadFile(Etc("named.boot")) +
                                     "check-names primary warn\n"
                                     "options query-log frobnicate\n"
                                     "primary/CHAOS version.bind chaos.db\n"
                                     "bogus-directive 1 2 ; kept\n");
    const auto check = Run("check");
    EXPECT_NE(check.output.find("unknown directive 'check-names'"), std::string::npos)
        << check.output;
    EXPECT_NE(check.output.find("unknown directive 'bogus-directive'"), std::string::npos)
        << check.output;
    EXPECT_NE(check.output.find("unrecognized option in bootfile: \"frobnicate\""),
              std::string::npos)
        << check.output;
    EXPECT_NE(check.output.find("warning: the zone version.bind is of class CHAOS"),
              std::string::npos)
        << check.output;

    ASSERT_EQ(Run("save").status, 0);
    const std::string first = ReadFile(Etc("named.boot"));
    // The added query-log joins no-recursion, which the appended lines do not hold, on one line.
    // The newline right after it shows that frobnicate was dropped.
    EXPECT_NE(first.find("options no-recursion query-log\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Primary/CHAOS\t\tversion.bind\t\tchaos.db\n"), std::string::npos)
        << first;
    // The unknown lines now follow each other directly, as the lines between them were written
    // elsewhere.
    EXPECT_NE(first.find("\ncheck-names primary warn\nbogus-directive 1 2 ; kept\n"),
              std::string::npos)
        << first;
    EXPECT_FALSE(fs::exists(Etc("named.boot.old")));
    ASSERT_EQ(Run("save").status, 0);
    // The header carries a date that may differ between two saves. A dot does not match a newline
    // in this syntax, so just that one line is removed.
    const auto withoutDate = [](std::string text) {
        return std::regex_replace(text, std::regex("; File Created/Modified .*\n"), "");
    };
    EXPECT_EQ(withoutDate(ReadFile(Etc("named.boot"))), withoutDate(first));
}

} // namespace
