/*
 * Starts a program directly from a word list and waits for it under a time limit, gathering its
 * output on the way. A command line is first split into words, and a forked child then sets up its
 * streams and calls execve. Two pipes lead back to the parent: one carries the errno of a failed
 * exec, the other the captured text. The parent must close its own write ends before it reads, or
 * neither pipe would reach its end. The child is reaped before its outcome is decided, whether it
 * ran, failed to start or was killed at the limit.
 */
#include "platform/command_line.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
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

// Signal deaths are moved above 128 as a shell does: a program ended by SIGKILL (9) gives 137. A
// negative status is WaitUntil's mark for a child whose status could not be had, and stays -1.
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
[[noreturn]] void RunChild(char* const* argv, int reportFd, const CommandOptions& options,
                           int captureFd) {
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    // An Inherited stream matches neither branch, so the descriptor stays as fork copied it. The
    // copies that dup2 makes do not carry close-on-exec, so they survive the execve while the pipe
    // ends they came from are closed by it.
    const auto place = [&](Stream stream, int target) {
        if (stream == Stream::Captured)
            dup2(captureFd, target);
        else if (stream == Stream::Null && null >= 0)
            dup2(null, target);
    };
    if (null >= 0)
        dup2(null, STDIN_FILENO);
    place(options.output, STDOUT_FILENO);
    place(options.errors, STDERR_FILENO);
    // If the parent ran with a standard descriptor closed, open may have answered 0, 1 or 2. That
    // number is now a stream of the program and must stay open.
    if (null > STDERR_FILENO)
        close(null);
    // The signal mask outlives execve, so signals blocked in the calling thread would otherwise
    // stay blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv, environ);
    const int error = errno;
    // Reached only when execve failed. A successful one closes reportFd through O_CLOEXEC, and the
    // parent then reads an end of file in place of an errno.
    [[maybe_unused]] const ssize_t written = write(reportFd, &error, sizeof error);
    // _exit skips the exit handlers and the stdio buffers copied from the parent, which exit would
    // run and flush a second time.
    _exit(127);
}

// The text of the captured streams, read while the command runs so that it
// never blocks on a full pipe.
class Capture {
public:
    Capture() = default;
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    ~Capture() {
        for (const int fd : ends_) {
            if (fd >= 0)
                close(fd);
        }
    }
    bool Open() {
        if (pipe2(ends_, O_CLOEXEC) != 0)
            return false;
        // Only the read end is non-blocking, so that Drain returns when the pipe is empty. The
        // program's writes to its end still block as usual.
        fcntl(ends_[0], F_SETFL, O_NONBLOCK);
        return true;
    }
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void CloseWriteEnd() {
        close(ends_[1]);
        ends_[1] = -1;
    }
    // Reads what is there now; answers false at the end of the stream.
    bool Drain(std::string& text) {
        if (ends_[0] < 0)
            return false;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(ends_[0], buffer, sizeof buffer);
            if (got > 0) {
                // Past the limit the pipe is still emptied but the bytes are dropped, so the
                // program can go on writing. With 262000 bytes held, room is 144, and a read of
                // 4096 adds only 144.
                const std::size_t room = kCapturedLimit - std::min(text.size(), kCapturedLimit);
                text.append(buffer, std::min(room, static_cast<std::size_t>(got)));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            // End of stream: every write end is closed. Setting the read end to -1 makes later
            // calls return at once and takes the pipe out of WaitUntil's poll, which a hung-up
            // pipe would wake again and again.
            if (got == 0) {
                close(ends_[0]);
                ends_[0] = -1;
            }
            return got < 0;
        }
    }

private:
    // The read end, then the write end; -1 marks one that is not open, and the destructor closes
    // what is left.
    int ends_[2] = {-1, -1};
};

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

// Waits for `pid` until `deadline`, collecting `capture` meanwhile (when it
// is open); answers its wait status, or nothing on time-out. A pidfd lets
// poll() wait for this one child; where the kernel has none, a short polling
// loop does.
std::optional<int> WaitUntil(pid_t pid, Clock::time_point deadline, Capture& capture,
                             std::string& text) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    auto pace = std::chrono::milliseconds(1);
    std::optional<int> result;
    for (;;) {
        capture.Drain(text);
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // A waitpid that fails for a reason other than EINTR, such as ECHILD when the child was
        // already reaped, ends the wait with -1 instead of looping until the deadline.
        if (done == pid || (done < 0 && errno != EINTR)) {
            result = done == pid ? status : -1;
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Tested after waitpid, so a child that has already ended counts as ended even when the
        // limit is used up.
        if (left.count() <= 0)
            break;
        if (pidfd >= 0) {
            pollfd entries[2] = {{pidfd, POLLIN, 0}, {capture.readEnd(), POLLIN, 0}};
            // The cast to milliseconds rounds down; the extra one keeps poll from waking just
            // short of the deadline.
            poll(entries, capture.readEnd() >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
        } else {
            // Without a pidfd the sleeps grow 1, 2, 4 and so on up to 50 ms: short commands are
            // noticed quickly and long ones cost little.
            std::this_thread::sleep_for(std::min(pace, left));
            pace = std::min(pace * 2, std::chrono::milliseconds(50));
        }
    }
    if (pidfd >= 0)
        close(pidfd);
    // Collects what was written between the last Drain and the end of the child.
    capture.Drain(text);
    return result;
}

} // namespace

// inWord is kept apart from the word's text so that a pair of quotes with nothing between them
// still yields an empty word. Blanks in a row yield none, because inWord is false after the first.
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

CommandResult ExecuteCommand(const std::vector<std::string>& words, std::chrono::milliseconds limit,
                             CommandOptions options) {
    CommandResult result;
    if (words.empty() || words[0].empty() || words[0][0] != '/') {
        result.error = ENOENT;
        return result;
    }
    // Built before the fork, since the child may not allocate. The pointers lead into `words`,
    // which must stay unchanged until the exec.
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    Capture capture;
    const bool capturing = options.output == Stream::Captured || options.errors == Stream::Captured;
    int report[2];
    if ((capturing && !capture.Open()) || pipe2(report, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    // Taken before the fork, so the time needed to start the program counts against the limit.
    const auto deadline = Clock::now() + limit;
    const pid_t pid = fork();
    if (pid < 0) {
        result.error = errno;
        close(report[0]);
        close(report[1]);
        return result;
    }
    if (pid == 0)
        RunChild(argv.data(), report[1], options, capture.writeEnd());
    // Also here, so that a kill on time-out cannot miss a group not yet made.
    setpgid(pid, pid);
    close(report[1]);
    if (capturing)
        capture.CloseWriteEnd();
    // Blocks until the child has either executed the program or reported why it could not.
    const int startError = ReadStartError(report[0]);
    close(report[0]);

    // Also run after a failed start, because that child has exited with 127 and still has to be
    // reaped.
    const std::optional<int> status = WaitUntil(pid, deadline, capture, result.output);
    if (!status) {
        // The negative number addresses the whole group, so children that stayed in it die too.
        // The waitpid then reaps the program; text captured so far stays in the result.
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

std::string FindProgram(const std::string& name) {
    const char* variable = getenv("PATH");
    std::string path = variable != nullptr ? variable : "";
    path += ":/usr/sbin:/usr/bin:/sbin:/bin:/usr/local/sbin:/usr/local/bin";
    std::size_t start = 0;
    while (start <= path.size()) {
        // For the last entry find answers npos, which min turns into the length; start then
        // becomes one more than that and ends the loop.
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string candidate = path.substr(start, end - start) + "/" + name;
        // Empty and relative entries are skipped, as they would depend on the current directory:
        // of "/opt/bin::bin" only /opt/bin is tried.
        if (end > start && candidate[0] == '/' && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return name;
}

CommandResult ExecuteCommandLine(std::string_view line, std::chrono::milliseconds limit,
                                 CommandOptions options) {
    const auto words = SplitCommandLine(line);
    if (!words) {
        CommandResult result;
        result.error = EINVAL;
        return result;
    }
    return ExecuteCommand(*words, limit, options);
}

} // namespace platform
