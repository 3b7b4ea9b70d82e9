// corvane check names every record of a type that BIND 9 refuses to load as an
// error, and the real checker agrees that such a zone does not load.
#include "test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using testing_support::CorvaneCommand;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

struct Refused {
    // The record is appended to the zone file as it stands; its relative owner falls under the
    // zone's origin, so "md" becomes md.example.net.
    const char* line; // in example.net.db
    // Owner and type as the check prints them, without the closing dot of a full name.
    const char* warning;
};

// Each record has an owner of its own, so a message found in the output can only belong to one
// entry.
const Refused kRefused[] = {
    {"md\tIN\tMD\tmail.example.net.", "md.example.net MD"},
    {"mf\tIN\tMF\tmail.example.net.", "mf.example.net MF"},
    {"null\tIN\tNULL\t\"abc\"", "null.example.net NULL"},
    {"uinfo\tIN\tUINFO\tinfo.example.net.", "uinfo.example.net UINFO"},
    {"uid\tIN\tUID\t10", "uid.example.net UID"},
    {"gid\tIN\tGID\t10", "gid.example.net GID"},
    {"unspec\tIN\tUNSPEC\tabc", "unspec.example.net UNSPEC"},
};

class CheckWarnings : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a root that was not made.
    void SetUp() override {
        const auto init = Run("init");
        ASSERT_EQ(init.status, 0) << init.output;
    }

    // Standard error is merged into the output, so the messages can be matched whichever stream
    // they go to.
    testing_support::CommandResult Run(const std::string& arguments) const {
        return RunCommand(CorvaneCommand() + " " + arguments + " --root \"" + root_ + "\" 2>&1");
    }

    std::string zone() const { return root_ + "/system32/drivers/etc/example.net.db"; }

    // Must stay declared before root_, whose initializer calls it; members are initialized in
    // declaration order.
    TempDir dir_;
    std::string root_ = dir_.file("root");
};

TEST_F(CheckWarnings, NamesEachRefusedRecordWithItsZone) {
    std::string added;
    for (const Refused& refused : kRefused)
        added += std::string(refused.line) + "\n";
    // The MB record is the counterexample: it goes in with the refused types, but the last
    // expectation wants no message about it.
    WriteFile(zone(), ReadFile(zone()) + "mb\tIN\tMB\tmail.example.net.\n" + added);
    const auto check = Run("check");
    EXPECT_EQ(check.status, 2) << check.output;
    // For the first entry the text sought is "corvane: example.net: example.net.db: error:
    // md.example.net MD: a type the server refuses to load", ending in a line end.
    for (const Refused& refused : kRefused)
        EXPECT_NE(check.output.find(std::string("corvane: example.net: example.net.db: error: ") +
                                    refused.warning + ": a type the server refuses to load\n"),
                  std::string::npos)
            << refused.warning << " in\n"
            << check.output;
    EXPECT_EQ(check.output.find("mb.example.net"), std::string::npos) << check.output;
}

TEST_F(CheckWarnings, TheRealCheckerRefusesEachOfThem) {
    if (RunCommand("command -v named-checkzone >/dev/null").status != 0)
        GTEST_SKIP() << "named-checkzone is not installed";
    const std::string original = ReadFile(zone());
    // One record at a time, each added to the original text, so a failure is down to that record
    // alone.
    for (const Refused& refused : kRefused) {
        WriteFile(zone(), original + refused.line + "\n");
        const auto checked =
            RunCommand("named-checkzone -q -i local example.net \"" + zone() + "\"");
        EXPECT_NE(checked.status, 0) << refused.line;
    }
    // The unchanged zone has to load; otherwise the refusals above would prove nothing about the
    // added records.
    WriteFile(zone(), original);
    EXPECT_EQ(RunCommand("named-checkzone -q -i local example.net \"" + zone() + "\"").status, 0);
}

} // namespace
