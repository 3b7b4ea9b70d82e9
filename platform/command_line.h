// Running the service's commands. A command line is split into words and the
// program is started directly, never through a shell, so nothing in a value
// can be taken for shell syntax.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits `line` at blanks (spaces and tabs); double quotes group blanks into a
// word and are dropped ("a b"c is the one word `a bc`, "" an empty word).
// Answers nothing when a quote is left open.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line);

enum class CommandOutcome {
    Exited,     // the program ran and ended; see exitStatus
    NotStarted, // no words, a relative program path, or the program could not be executed
    TimedOut,   // still running at the limit: its process group was killed
};

struct CommandResult {
    CommandOutcome outcome = CommandOutcome::NotStarted;
    int exitStatus = -1; // the exit status, or 128 + signal when a signal ended it
    int error = 0;       // errno of a failed start

    bool succeeded() const { return outcome == CommandOutcome::Exited && exitStatus == 0; }
};

// Runs `words` (the first an absolute program path) in a process group of its
// own, with the process's environment (SystemRoot included), standard input,
// output and error on /dev/null. Waits for that process only, at most `limit`:
// a daemon it starts may keep running and hold descriptors. On time-out the
// whole process group is killed.
CommandResult ExecuteCommand(const std::vector<std::string>& words,
                             std::chrono::milliseconds limit);

// SplitCommandLine, then ExecuteCommand; an unbalanced quote is NotStarted.
CommandResult ExecuteCommandLine(std::string_view line, std::chrono::milliseconds limit);

} // namespace platform
