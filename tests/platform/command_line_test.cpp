/*
 * Checks how a command line is split into words and how a program is run under a time limit. The
 * splitting cases compare words only; the others start real programs, mostly through /bin/sh, and
 * judge them by the returned result or by files they leave in a temporary directory. Where a
 * background process matters, the shell writes its pid to a file, ReadPid waits for that file, and
 * the test then signals the process or asks ProcessGone about it. The 5 s limits are far below the
 * 30 s sleeps, so waiting for the wrong process shows as a time-out.
 */
#include "platform/command_line.h"
#include "test_support.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

using platform::CommandOutcome;
using platform::ExecuteCommand;
using platform::ExecuteCommandLine;
using platform::SplitCommandLine;
using testing_support::ReadFile;
using testing_support::TempDir;
using namespace std::chrono_literals;

using WordList = std::vector<std::string>;

struct SplitCase {
    const char* line;
    // Empty optional for a quote left open, which differs from the empty list a blank line gives.
    std::optional<WordList> words;
};

TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup) {
    // Double quotes group inside a word too and are dropped: a"b c"d becomes the one word "ab cd".
    // Single quotes and shell operators are ordinary characters, so 'e f' splits at its blank.
    const SplitCase cases[] = {
        {"/bin/a b  c", WordList{"/bin/a", "b", "c"}},
        {"\t /bin/a\tb \t", WordList{"/bin/a", "b"}},
        {"\"/opt/my dir/svc\" \"a b\" c", WordList{"/opt/my dir/svc", "a b", "c"}},
        {"a\"b c\"d e", WordList{"ab cd", "e"}},
        {"x \"\" y", WordList{"x", "", "y"}},
        {"a;b|c $(d) 'e f'", WordList{"a;b|c", "$(d)", "'e", "f'"}},
        {"", WordList{}},
        {"   ", WordList{}},
        {"\"/bin/x", std::nullopt},
        {"/bin/x \"a\" \"b", std::nullopt},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(ExecuteCommand, ReportsTheExitStatus) {
    const auto result = ExecuteCommand({"/bin/sh", "-c", "exit 3"}, 5s);
    EXPECT_EQ(result.outcome, CommandOutcome::Exited);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_FALSE(result.succeeded());
    EXPECT_TRUE(ExecuteCommand({"/bin/true"}, 5s).succeeded());
}

TEST(ExecuteCommand, RunsOnlyAbsoluteExecutablePrograms) {
    EXPECT_EQ(ExecuteCommand({}, 5s).outcome, CommandOutcome::NotStarted);
    // A bare name is refused rather than looked up in PATH.
    EXPECT_EQ(ExecuteCommand({"sh", "-c", "exit 0"}, 5s).outcome, CommandOutcome::NotStarted);
    const auto missing = ExecuteCommand({"/nonexistent/program"}, 5s);
    EXPECT_EQ(missing.outcome, CommandOutcome::NotStarted);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(ExecuteCommandLine("\"/bin/true", 5s).outcome, CommandOutcome::NotStarted);
}

TEST(ExecuteCommand, PassesWordsUnchangedWithoutAShell) {
    TempDir dir;
    const std::string script = dir.file("print args");
    // The script writes each argument followed by '|' to a file beside itself, so the word
    // boundaries can be seen. Its own name holds a blank and needs the quotes below.
    testing_support::WriteFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.out\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const auto result = ExecuteCommandLine("\"" + script + "\" \"$HOME a\" ;x $(id) `id` *", 5s);
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(ReadFile(script + ".out"), "$HOME a|;x|$(id)|`id`|*|");
}

TEST(ExecuteCommand, GivesTheEnvironmentAndNoTerminal) {
    TempDir dir;
    setenv("SystemRoot", dir.path().c_str(), 1);
    // $$ stays the main shell's pid inside $(...), so the links read are the shell's own
    // descriptors, not those of the substitution, whose output is a pipe.
    const std::string check = "[ \"$SystemRoot\" = '" + dir.path() +
                              "' ] && [ \"$(readlink /proc/$$/fd/0)\" = /dev/null ] && "
                              "[ \"$(readlink /proc/$$/fd/1)\" = /dev/null ] && "
                              "[ \"$(readlink /proc/$$/fd/2)\" = /dev/null ]";
    EXPECT_TRUE(ExecuteCommand({"/bin/sh", "-c", check}, 5s).succeeded());
    unsetenv("SystemRoot");
}

TEST(ExecuteCommand, RunsInAProcessGroupOfItsOwn) {
    TempDir dir;
    const std::string out = dir.file("stat");
    ASSERT_TRUE(
        ExecuteCommand({"/bin/sh", "-c", "cat /proc/$$/stat > '" + out + "'"}, 5s).succeeded());
    // The stat line begins with pid, command name, state, parent and process group. The name
    // "(sh)" has no blank, so reading by words keeps the fields in step. A group equal to the pid
    // means that the shell leads its group.
    std::istringstream stat(ReadFile(out));
    std::string pid, comm, state, parent, group;
    stat >> pid >> comm >> state >> parent >> group;
    EXPECT_EQ(group, pid);
    EXPECT_EQ(parent, std::to_string(getpid()));
}

// Polls for about 2 s, as a killed process takes a moment to go. A zombie counts as gone: it has
// ended and only waits to be reaped.
bool ProcessGone(pid_t pid) {
    for (int tries = 0; tries < 200; ++tries) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string ignored, comm, state;
        if (!(stat >> ignored >> comm >> state) || state == "Z")
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The final newline shows that echo has written the whole number; a shorter read could be part of
// a pid. Gives 0 after about 2 s.
pid_t ReadPid(const std::string& path) {
    for (int tries = 0; tries < 200; ++tries) {
        const std::string text = ReadFile(path);
        if (!text.empty() && text.back() == '\n')
            return static_cast<pid_t>(std::stol(text));
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

TEST(ExecuteCommand, DoesNotWaitForADaemonItLeavesBehind) {
    TempDir dir;
    const std::string pidFile = dir.file("daemon.pid");
    const auto result =
        ExecuteCommand({"/bin/sh", "-c", "sleep 30 & echo $! > '" + pidFile + "'; exit 0"}, 5s);
    EXPECT_TRUE(result.succeeded());
    const pid_t daemon = ReadPid(pidFile);
    ASSERT_GT(daemon, 0);
    // Signal 0 sends nothing and only tests that the process exists: a normal exit must not take
    // the daemon with it.
    EXPECT_EQ(kill(daemon, 0), 0);
    kill(daemon, SIGKILL);
}

// Captured streams are read while the command runs (more than a pipe holds
// does not block it), and a daemon that keeps the pipe open does not hold the
// wait: the text is what was written until the command ended.
TEST(ExecuteCommand, CapturesWhatTheCommandSaysAndNoMore) {
    using platform::Stream;
    const auto both = ExecuteCommand({"/bin/sh", "-c", "echo out; echo err >&2"}, 5s,
                                     {Stream::Captured, Stream::Captured});
    EXPECT_EQ(both.output, "out\nerr\n");
    // The pair names standard output first, then standard error, so only "err" is kept here.
    const auto errorsOnly = ExecuteCommand({"/bin/sh", "-c", "echo out; echo err >&2; exit 4"}, 5s,
                                           {Stream::Null, Stream::Captured});
    EXPECT_EQ(errorsOnly.output, "err\n");
    EXPECT_EQ(errorsOnly.exitStatus, 4);
    // 200000 bytes is more than the 65536 a Linux pipe holds by default, and as all are zero the
    // size also shows that the text does not stop at a null byte.
    const auto large = ExecuteCommand({"/bin/sh", "-c", "head -c 200000 /dev/zero"}, 5s,
                                      {Stream::Captured, Stream::Null});
    EXPECT_TRUE(large.succeeded());
    EXPECT_EQ(large.output.size(), 200000u);

    TempDir dir;
    const std::string pidFile = dir.file("daemon.pid");
    // Waiting for the end of the stream would run into the limit.
    const auto daemon =
        ExecuteCommand({"/bin/sh", "-c", "echo up; sleep 30 & echo $! > '" + pidFile + "'"}, 5s,
                       {Stream::Captured, Stream::Captured});
    EXPECT_TRUE(daemon.succeeded());
    EXPECT_EQ(daemon.output, "up\n");
    if (const pid_t pid = ReadPid(pidFile); pid > 0)
        kill(pid, SIGKILL);
}

TEST(ExecuteCommand, TimeOutKillsTheWholeProcessGroup) {
    TempDir dir;
    const std::string pidFile = dir.file("child.pid");
    // Shell and background child both sleep past the 300 ms limit. The pid is written before the
    // second sleep, so it can be read after the time-out.
    const auto result = ExecuteCommand(
        {"/bin/sh", "-c", "sleep 30 & echo $! > '" + pidFile + "'; sleep 30"}, 300ms);
    EXPECT_EQ(result.outcome, CommandOutcome::TimedOut);
    EXPECT_FALSE(result.succeeded());
    const pid_t child = ReadPid(pidFile);
    ASSERT_GT(child, 0);
    // Had only the shell been killed, the child would sleep on and this would fail.
    EXPECT_TRUE(ProcessGone(child));
}

} // namespace
