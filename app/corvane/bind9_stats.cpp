#include "bind9_stats.h"

#include "platform/command_line.h"
#include "platform/file_read.h"

#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kWatchPace{500};
constexpr std::chrono::milliseconds kRequestLimit{10000};

[[noreturn]] void RunCompanion(pid_t named, std::chrono::seconds interval,
                               const std::vector<std::string>& request) {
    // A session of its own, out of the process group that started named, so
    // that a time-out of the start command does not take it along; and none
    // of the descriptors the start command was given.
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::dup2(null, fd);
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    auto next = Clock::now() + interval;
    while (ProcessAlive(named)) {
        std::this_thread::sleep_for(kWatchPace);
        if (Clock::now() < next)
            continue;
        platform::ExecuteCommand(request, kRequestLimit);
        next += interval;
        if (next < Clock::now())
            next = Clock::now() + interval;
    }
    ::_exit(0);
}

} // namespace

bool ProcessAlive(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return false;
    const std::string text =
        platform::ReadPseudoFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
    const std::size_t name = text.rfind(')');
    return name == std::string::npos || text.size() < name + 3 || text[name + 2] != 'Z';
}

pid_t StartStatisticsCompanion(pid_t named, std::chrono::seconds interval,
                               const std::vector<std::string>& request) {
    const pid_t companion = ::fork();
    if (companion == 0)
        RunCompanion(named, interval, request);
    return companion;
}
