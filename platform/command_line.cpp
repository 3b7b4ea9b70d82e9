#include "platform/command_line.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int DecodeWaitStatus(int status) {
    if (status < 0)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Only async-signal-safe calls: the caller may have other threads.
[[noreturn]] void RunChild(char* const* argv, int reportFd) {
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO)
            close(null);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv, environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(reportFd, &error, sizeof error);
    _exit(127);
}

// The errno the child reported when execve failed, or 0 once the exec closed
// the pipe.
int ReadStartError(int reportFd) {
    int error = 0;
    ssize_t got;
    do {
        got = read(reportFd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// Waits for `pid` until `deadline`; answers its wait status, or nothing on
// time-out. A pidfd lets poll() wait for this one child; where the kernel has
// none, a short polling loop does.
std::optional<int> WaitUntil(pid_t pid, Clock::time_point deadline) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    auto pace = std::chrono::milliseconds(1);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            if (pidfd >= 0)
                close(pidfd);
            return done == pid ? status : -1;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        if (pidfd >= 0) {
            pollfd entry{pidfd, POLLIN, 0};
            poll(&entry, 1, static_cast<int>(left.count()) + 1);
        } else {
            std::this_thread::sleep_for(std::min(pace, left));
            pace = std::min(pace * 2, std::chrono::milliseconds(50));
        }
    }
    if (pidfd >= 0)
        close(pidfd);
    return std::nullopt;
}

} // namespace

std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (IsBlank(c) && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

CommandResult ExecuteCommand(const std::vector<std::string>& words,
                             std::chrono::milliseconds limit) {
    CommandResult result;
    if (words.empty() || words[0].empty() || words[0][0] != '/') {
        result.error = ENOENT;
        return result;
    }
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    const auto deadline = Clock::now() + limit;
    const pid_t pid = fork();
    if (pid < 0) {
        result.error = errno;
        close(report[0]);
        close(report[1]);
        return result;
    }
    if (pid == 0)
        RunChild(argv.data(), report[1]);
    // Also here, so that a kill on time-out cannot miss a group not yet made.
    setpgid(pid, pid);
    close(report[1]);
    const int startError = ReadStartError(report[0]);
    close(report[0]);

    const std::optional<int> status = WaitUntil(pid, deadline);
    if (!status) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        result.outcome = CommandOutcome::TimedOut;
        return result;
    }
    if (startError != 0) {
        result.error = startError;
        return result;
    }
    result.outcome = CommandOutcome::Exited;
    result.exitStatus = DecodeWaitStatus(*status);
    return result;
}

CommandResult ExecuteCommandLine(std::string_view line, std::chrono::milliseconds limit) {
    const auto words = SplitCommandLine(line);
    if (!words) {
        CommandResult result;
        result.error = EINVAL;
        return result;
    }
    return ExecuteCommand(*words, limit);
}

} // namespace platform
