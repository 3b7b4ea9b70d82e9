// make package's Debian package, made from the build by CPack: what it holds,
// what it depends on, lintian's verdict, and the programs run from where
// dpkg-deb unpacked it.
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

using testing_support::Installed;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;

// The package is made once and shared by all tests of the suite through the static members. Tests
// only read it; whatever they unpack goes to a directory of their own.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        directory_ = new TempDir;
        const auto made =
            RunCommand("cpack --config '" CORVANE_BINARY_DIR "/CPackConfig.cmake' -B '" +
                       directory_->path() + "' 2>&1");
        // A failure here leaves only this function. package_ then stays empty, and SetUp fails
        // each test instead of letting it run dpkg-deb on an empty name.
        ASSERT_EQ(made.status, 0) << made.output;
        for (const auto& entry : std::filesystem::directory_iterator(directory_->path())) {
            // Only the top level of the directory is searched, so anything CPack puts into
            // subdirectories is not considered.
            if (entry.path().extension() == ".deb")
                package_ = entry.path().string();
        }
    }
    static void TearDownTestSuite() { delete directory_; }

    void SetUp() override { ASSERT_FALSE(package_.empty()) << "no .deb was made"; }

    // The package name comes last, which suits "--info". Extraction with -x needs the target
    // directory after the package, so that command is written out where it is used.
    static testing_support::CommandResult Deb(const std::string& arguments) {
        return RunCommand("dpkg-deb " + arguments + " '" + package_ + "' 2>&1");
    }

    // Held by pointer, so that the directory comes into being in SetUpTestSuite and goes in
    // TearDownTestSuite, not with the program's static objects.
    static TempDir* directory_;
    static std::string package_;
};

TempDir* DebianPackage::directory_ = nullptr;
std::string DebianPackage::package_;

TEST_F(DebianPackage, HoldsTheProgramsTheirDataAndTheirPagesUnderUsr) {
    std::istringstream listing(
        RunCommand("dpkg-deb --fsys-tarfile '" + package_ + "' | tar -t").output);
    std::set<std::string> files;
    for (std::string line; std::getline(listing, line);) {
        // tar lists names with a leading "./", and the archive's own root appears as "./" alone.
        // Everything else must lie below /usr, so a file in /etc would fail here.
        EXPECT_TRUE(line.rfind("./usr/", 0) == 0 || line == "./") << line;
        files.insert(line);
    }
    // These files must be present, but the list is not exhaustive: further files below /usr pass.
    std::set<std::string> expected = {
        "./usr/bin/corvane",
        "./usr/share/corvane/named.root",
        "./usr/share/corvane/demo-root/system32/drivers/etc/named.boot",
        "./usr/share/corvane/demo-root/system32/config/registry.reg",
        "./usr/share/corvane/demo-root/bin/named.root",
        "./usr/share/corvane/help/index.html",
        "./usr/share/man/man1/corvane.1.gz",
        "./usr/share/bash-completion/completions/corvane",
        "./usr/share/doc/corvane/copyright",
        "./usr/share/doc/corvane/changelog.gz",
    };
    // The panels are an optional part of the build. If their program is in the package, its
    // library, manual page, desktop entries and icon must be there too.
    if (files.count("./usr/bin/corvane-panel") != 0) {
        expected.insert({"./usr/lib/corvane/libcorvanepanels.so",
                         "./usr/share/man/man1/corvane-panel.1.gz",
                         "./usr/share/applications/corvane-panel.desktop",
                         "./usr/share/applications/corvane-beginner.desktop",
                         "./usr/share/applications/corvane-expert.desktop",
                         "./usr/share/applications/corvane-controls.desktop",
                         "./usr/share/icons/hicolor/scalable/apps/corvane.svg"});
    }
    for (const std::string& file : expected)
        EXPECT_EQ(files.count(file), 1u) << file;
}

TEST_F(DebianPackage, DeclaresWhatItNeedsAndLintianFindsNoError) {
    const std::string info = Deb("--info").output;
    // The comma after bind9 matters: without it, "bind9-utils" alone would satisfy the search for
    // bind9. It also means that bind9 cannot stand last in the dependency list.
    for (const char* dependency : {"libqt6widgets6", "qt6-qpa-plugins", "bind9,", "bind9-utils"})
        EXPECT_NE(info.find(dependency), std::string::npos) << dependency << "\n" << info;
    // A missing lintian fails the test and does not skip it.
    ASSERT_TRUE(Installed("lintian"));
    const auto lintian = RunCommand("lintian '" + package_ + "' 2>/dev/null");
    std::istringstream lines(lintian.output);
    // lintian starts each error line with "E: ". Warnings, which start with "W: ", pass, and its
    // exit status is not looked at.
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
}

TEST_F(DebianPackage, RunsFromWhereItIsUnpacked) {
    TempDir staging;
    // -x only unpacks the files: nothing is installed and no maintainer script runs, so the
    // programs have to find their data relative to the staging directory.
    ASSERT_EQ(RunCommand("dpkg-deb -x '" + package_ + "' '" + staging.path() + "'").status, 0);
    // The path is quoted for the shell and ends in a space, so arguments can be appended directly.
    const std::string corvane = "'" + staging.path() + "/usr/bin/corvane' ";
    const std::string root = "'" + staging.file("root") + "'";
    const auto version = RunCommand(corvane + "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("corvane (Corvane) ", 0), 0u) << version.output;
    const auto init = RunCommand(corvane + "init --root " + root + " 2>&1");
    ASSERT_EQ(init.status, 0) << init.output;
    const auto check = RunCommand(corvane + "check --root " + root + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("example.com.db: 13 records"), std::string::npos) << check.output;
    // The new root's named.boot must equal the unpacked package's copy byte for byte, which ties
    // the demo root to the staging directory.
    EXPECT_EQ(
        ReadFile(staging.file("root/system32/drivers/etc/named.boot")),
        ReadFile(staging.file("usr/share/corvane/demo-root/system32/drivers/etc/named.boot")));
}

} // namespace
