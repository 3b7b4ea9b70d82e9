#include "panel_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using testing_support::RunCommand;

// The host's command line with the given environment words before it;
// standard error is folded into the output.
testing_support::CommandResult RunHost(const std::string& environment,
                                       const std::string& arguments) {
    return RunCommand("env " + environment + " '" CORVANE_PANEL_HOST "' " + arguments +
                      " 2>&1 </dev/null");
}

const char* const kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";

TEST(PanelHost, WithoutADisplayItSaysSoInOneLine) {
    testing_support::TempDir root;
    const auto result = RunHost(kNoDisplay, "--root '" + root.path() + "' controls");
    EXPECT_EQ(result.status, 2);
    ASSERT_FALSE(result.output.empty());
    EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
    EXPECT_NE(result.output.find("display"), std::string::npos) << result.output;
}

TEST(PanelHost, RefusesUnknownArguments) {
    for (const char* arguments :
         {"bogus", "controls expert", "--root", "--root a --root=b", "--frob"}) {
        const auto result = RunHost("QT_QPA_PLATFORM=offscreen", arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_NE(result.output.find("usage: corvane-panel"), std::string::npos) << arguments;
    }
}

// Help and the version go to standard output, with no display needed.
TEST(PanelHost, TellsItsUsageAndItsVersion) {
    const auto help = RunCommand("env " + std::string(kNoDisplay) +
                                 " '" CORVANE_PANEL_HOST "' --help 2>/dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: corvane-panel", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("exit status"), std::string::npos) << help.output;
    const auto version = RunCommand("env " + std::string(kNoDisplay) +
                                    " '" CORVANE_PANEL_HOST "' --version 2>/dev/null");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("corvane-panel (Corvane) ", 0), 0u) << version.output;
    EXPECT_NE(version.output.find("/libcorvanepanels.so\n"), std::string::npos) << version.output;
}

// A root the panels cannot use is named in one line, before any window.
TEST(PanelHost, RefusesARootItCannotUse) {
    testing_support::TempDir directory;
    testing_support::WriteFile(directory.file("file"), "");
    std::filesystem::create_directories(directory.file("empty"));
    const struct {
        std::string root;
        const char* says;
    } cases[] = {
        {directory.file("missing"), "does not exist"},
        {directory.file("file"), "is not a directory"},
        {directory.file("empty"), "is not a machine root"},
    };
    for (const auto& c : cases) {
        const auto result =
            RunHost("QT_QPA_PLATFORM=offscreen", "--root='" + c.root + "' controls");
        EXPECT_EQ(result.status, 1) << c.root;
        EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    }
}

TEST(PanelHost, CallsTheNamedEntryPointOfTheLoadedLibrary) {
    testing_support::ServiceRoot root;
    // A gated controls panel returns at once, so the call comes back.
    root.setValue("Admin Level", 255);
    for (const char* panel : {"wizard", "controls"}) {
        const auto result =
            RunHost("QT_QPA_PLATFORM=offscreen", "--root '" + root.root() + "' " + panel);
        EXPECT_EQ(result.status, 0) << panel << ": " << result.output;
    }
}

// The controls panel stays open on the root given, whose service its status
// page interrogates; the host is ended once that is seen.
TEST(PanelHost, OpensTheControlsPanelOnTheRootGiven) {
    testing_support::ServiceRoot root;
    const std::string calls = "'" + root.stateDir() + "/calls'";
    const auto result = RunCommand(
        "timeout 60 env QT_QPA_PLATFORM=offscreen '" CORVANE_PANEL_HOST "' --root '" + root.root() +
        "' controls >/dev/null 2>&1 </dev/null & host=$!; i=0; " +
        "while [ $i -lt 300 ] && ! grep -qs '^status' " + calls +
        "; do sleep 0.1; i=$((i+1)); done; " +
        "kill -0 $host 2>/dev/null && echo open; kill $host; wait $host; grep -c '^status' " +
        calls);
    EXPECT_EQ(result.output.rfind("open\n", 0), 0u) << result.output;
    EXPECT_NE(result.output, "open\n0\n");
}

} // namespace
