// Running programs: the service's commands and the tools that drive the real
// server. A command line is split into words and the program is started
// directly, never through a shell, so nothing in a value can be taken for
// shell syntax.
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

// Where a command's standard output or standard error goes.
enum class Stream {
    Null,     // the null device
    Captured, // collected in CommandResult::output (both streams into the one text)
    Inherited // this process's own
};

struct CommandOptions {
    Stream output = Stream::Null;
    Stream errors = Stream::Null;
};

struct CommandResult {
    CommandOutcome outcome = CommandOutcome::NotStarted;
    int exitStatus = -1; // the exit status, or 128 + signal when a signal ended it
    int error = 0;       // errno of a failed start
    std::string output;  // what the captured streams said, at most kCapturedLimit bytes

    bool succeeded() const { return outcome == CommandOutcome::Exited && exitStatus == 0; }
};

inline constexpr std::size_t kCapturedLimit = 256 * 1024;

// Runs `words` (the first an absolute program path) in a process group of its
// own, with the process's environment (SystemRoot included) and no standard
// input; its output and errors go where `options` say. Waits for that process
// only, at most `limit`: a daemon it starts may keep running and hold
// descriptors, so captured text is what was written until the process ended.
// On time-out the whole process group is killed.
CommandResult ExecuteCommand(const std::vector<std::string>& words, std::chrono::milliseconds limit,
                             CommandOptions options = {});

// The absolute path of the program `name` in PATH, else in the system
// directories that a user's PATH often lacks; `name` itself when none is found.
std::string FindProgram(const std::string& name);

// SplitCommandLine, then ExecuteCommand; an unbalanced quote is NotStarted.
CommandResult ExecuteCommandLine(std::string_view line, std::chrono::milliseconds limit,
                                 CommandOptions options = {});

} // namespace platform
