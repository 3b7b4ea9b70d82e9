// corvane service: the controls panel's requests from the command line, sent
// through the same service control manager.
#include "arguments.h"
#include "commands.h"
#include "platform/machine_root.h"
#include "platform/service_manager.h"
#include "platform/settings_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;

// The commands listed here are those ParseRequest accepts, but nothing ties the two together: a
// new command has to be added in both places.
const char* const kUsage =
    "usage: corvane service COMMAND [--root DIR]\n"
    "\n"
    "commands:\n"
    "  status      print the state; exit 0 when the service is running\n"
    "  start       start the service and wait until it runs\n"
    "  stop        stop the service and wait until it has stopped\n"
    "  restart     stop, wait, start, wait\n"
    "  dump        dump the server's database\n"
    "  reload      reload the boot file and the zone files\n"
    "  checkpoint  write a checkpoint of the database\n"
    "  debug N     set the running debug level to N (0 to 10)\n"
    "  stats       dump the statistics\n"
    "\n"
    "Sends the request through the service control manager, as the controls\n"
    "panel does; the service's commands in the settings carry it out.\n"
    "\n"
    "options:\n"
    "  --root DIR  the machine root (see corvane --help)\n"
    "  -h, --help  show this text\n"
    "\n"
    "exit status: 0 done (status: the service is running), 1 refused or\n"
    "failed (status: it is not running), 2 usage error\n";

// kUsage states these numbers, so a change here must be made in that text too.
constexpr int kSucceeded = 0;
constexpr int kRefused = 1;

// The private request of each command that sends one.
const std::map<std::string, std::uint32_t> kPrivateControls = {
    {"dump", kControlDumpDatabase},
    {"reload", kControlReload},
    {"checkpoint", kControlCheckpoint},
    {"stats", kControlDumpStatistics},
};

// A state other than these four is printed as its number, so 7 gives "unknown state 7" instead of
// an error.
std::string StateName(std::uint32_t state) {
    switch (state) {
    case SERVICE_STOPPED:
        return "SERVICE_STOPPED";
    case SERVICE_START_PENDING:
        return "SERVICE_START_PENDING";
    case SERVICE_STOP_PENDING:
        return "SERVICE_STOP_PENDING";
    case SERVICE_RUNNING:
        return "SERVICE_RUNNING";
    default:
        return "unknown state " + std::to_string(state);
    }
}

// What the service's own command said about its failure comes first: the
// cause, where the error number only tells which request failed.
int Refused(std::uint32_t error) {
    const std::string& said = LastCommandErrors();
    // The text is split at newlines by hand: end is the next newline or, for a last line without
    // one, the size of the text, and start moves past it. From "a\n\nb" this prints "a", skips the
    // empty line, prints "b" and stops with start at 5.
    std::size_t start = 0;
    while (error != ERROR_SUCCESS && start < said.size()) {
        const std::size_t end = std::min(said.find('\n', start), said.size());
        const std::string line = said.substr(start, end - start);
        // A line that already begins with the program's prefix is printed as it is, so that the
        // prefix is not doubled.
        if (!line.empty())
            std::cerr << (line.rfind("corvane: ", 0) == 0 ? "" : "corvane: ") << line << '\n';
        start = end + 1;
    }
    std::cerr << "corvane: " << ServiceErrorText(error) << " (error " << error << ")\n";
    return kRefused;
}

// The state is printed whatever it is; `wanted` decides only the exit status.
int PrintState(std::uint32_t state, std::uint32_t wanted) {
    std::cout << StateName(state) << "\n";
    return state == wanted ? kSucceeded : kRefused;
}

// The debug level of "debug N", or nothing when N is not 0 to 10.
std::optional<std::uint32_t> ParseLevel(const std::string& word) {
    // These tests come first so that std::stoul can neither throw nor accept a sign or leading
    // blanks: "-1" stops here, as does "010" for its length. "07" passes and gives 7; "11" passes
    // and is refused by the range test below.
    if (word.empty() || word.size() > 2 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto level = static_cast<std::uint32_t>(std::stoul(word));
    if (level > kMaxDebugLevel)
        return std::nullopt;
    return level;
}

// Waits for `state`; prints the state reached or, when the wait ended on an
// error, that error.
int WaitAndReport(const ServiceHandle& service, std::uint32_t state) {
    SERVICE_STATUS status;
    if (WaitForServiceState(&service, state, &status))
        return PrintState(state, state);
    const std::uint32_t error = GetLastError();
    // These two values do not count as a failed request: the state reached is printed instead,
    // with exit status 1 unless it is the wanted one.
    if (error != ERROR_SUCCESS && error != ERROR_SERVICE_NOT_ACTIVE)
        return Refused(error);
    return PrintState(status.dwCurrentState, state);
}

int Status(const ServiceHandle& service) {
    SERVICE_STATUS status;
    // ERROR_SERVICE_NOT_ACTIVE is an answer here, not a failure. The state is then printed from
    // `status`, so this relies on ControlService filling it in that case too.
    if (!ControlService(&service, SERVICE_CONTROL_INTERROGATE, &status) &&
        GetLastError() != ERROR_SERVICE_NOT_ACTIVE)
        return Refused(GetLastError());
    return PrintState(status.dwCurrentState, SERVICE_RUNNING);
}

// A start command may fail with the service running, a zone refused: the
// state is told after the cause.
int Start(const ServiceHandle& service) {
    if (!StartService(&service)) {
        // The exit status is fixed before the state is asked for: a service found running after an
        // aborted start command is printed as such, but the result stays 1.
        const int status = Refused(GetLastError());
        SERVICE_STATUS state;
        if (GetLastError() == ERROR_PROCESS_ABORTED &&
            ControlService(&service, SERVICE_CONTROL_INTERROGATE, &state))
            std::cout << StateName(state.dwCurrentState) << "\n";
        return status;
    }
    return WaitAndReport(service, SERVICE_RUNNING);
}

// An accepted request is not yet a finished stop, so the result comes from the wait. Unlike
// Restart, this makes no exception for ERROR_SERVICE_NOT_ACTIVE: it is reported as an error.
int Stop(const ServiceHandle& service) {
    SERVICE_STATUS status;
    if (!ControlService(&service, SERVICE_CONTROL_STOP, &status))
        return Refused(GetLastError());
    return WaitAndReport(service, SERVICE_STOPPED);
}

// A service that is not active needs no stop before its start.
int Restart(const ServiceHandle& service) {
    SERVICE_STATUS status;
    if (!ControlService(&service, SERVICE_CONTROL_STOP, &status)) {
        if (GetLastError() != ERROR_SERVICE_NOT_ACTIVE)
            return Refused(GetLastError());
    } else if (!WaitForServiceState(&service, SERVICE_STOPPED, &status)) {
        // Without a confirmed stop no start is tried; the message names the state in which the
        // wait ended.
        std::cerr << "corvane: Unable to stop Corvane (" << StateName(status.dwCurrentState)
                  << ")\n";
        return kRefused;
    }
    return Start(service);
}

int Control(const ServiceHandle& service, std::uint32_t code) {
    SERVICE_STATUS status;
    if (!ControlService(&service, code, &status))
        return Refused(GetLastError());
    // The state is passed as its own wanted state, so an accepted request gives 0 whatever state
    // the service is in.
    return PrintState(status.dwCurrentState, status.dwCurrentState);
}

// A service that cannot be opened because its settings cannot be read is
// not one that is missing from them.
std::optional<std::string> SettingsFileProblem(const std::string& storeFile) {
    std::error_code failure;
    if (!std::filesystem::exists(storeFile, failure))
        return "the settings file " + storeFile + " does not exist: the root is no machine root";
    std::ifstream file(storeFile, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(file), {});
    // A failed open sets failbit without eofbit and leaves the text empty, so this test has to
    // come before the parser sees the text.
    if (!file.good() && !file.eof())
        return "the settings file " + storeFile + " cannot be read";
    if (!SettingsFile::Parse(text))
        return "the settings file " + storeFile + " cannot be parsed";
    return std::nullopt;
}

// A parsed command line, ready for Send, which looks at the code first and goes by the command's
// name only when there is none.
struct Request {
    std::string command;
    std::optional<std::uint32_t> code; // the control code of a private request
};

// The request the positional words name; nothing, with `problem` set, when
// they name none.
std::optional<Request> ParseRequest(const std::vector<std::string>& positional,
                                    std::string& problem) {
    if (positional.empty()) {
        problem = "service: no command given";
        return std::nullopt;
    }
    Request request{positional[0], std::nullopt};
    // Counts the command itself, so "debug 5" fits its two words and "debug 5 6" is refused.
    std::size_t wantedWords = 1;
    if (request.command == "debug") {
        const auto level = positional.size() > 1 ? ParseLevel(positional[1]) : std::nullopt;
        if (!level) {
            problem = "service debug: give a level of 0 to 10";
            return std::nullopt;
        }
        // Each level has a control code of its own, counted up from kControlDebugLevel: "debug 3"
        // sends kControlDebugLevel + 3.
        request.code = kControlDebugLevel + *level;
        wantedWords = 2;
    } else if (const auto found = kPrivateControls.find(request.command);
               found != kPrivateControls.end()) {
        request.code = found->second;
    } else if (request.command != "status" && request.command != "start" &&
               request.command != "stop" && request.command != "restart") {
        problem = "service: unknown command '" + request.command + "'";
        return std::nullopt;
    }
    if (positional.size() > wantedWords) {
        problem = "service " + request.command + ": too many arguments";
        return std::nullopt;
    }
    return request;
}

int Send(const ServiceHandle& service, const Request& request) {
    if (request.code)
        return Control(service, *request.code);
    if (request.command == "status")
        return Status(service);
    if (request.command == "start")
        return Start(service);
    if (request.command == "stop")
        return Stop(service);
    // ParseRequest lets no other name through without a code, so what is left is restart. A new
    // command without a code needs its own test above, or it would restart the service.
    return Restart(service);
}

} // namespace

// Checks the whole command line before it selects a root or opens the manager, so a mistyped
// command sends nothing. The root has to be selected before OpenSCManager, whose settings file is
// expected under it.
int RunServiceCommand(const Words& words) {
    const Arguments arguments = ParseArguments(words, {"--root"}, {});
    if (arguments.help) {
        std::cout << kUsage;
        return kSucceeded;
    }
    if (!arguments.error.empty())
        return UsageError(arguments.error);
    std::string problem;
    const auto request = ParseRequest(arguments.positional, problem);
    if (!request)
        return UsageError(problem);
    if (!SelectMachineRoot(arguments.value("--root"), problem))
        return UsageError(problem);
    const auto manager = OpenSCManager();
    // The service is opened through a plain pointer to the manager; declared second, it is
    // destroyed first.
    const auto service = OpenService(manager.get(), kServiceName);
    if (!service) {
        // A trouble with the settings file is told before the error of the failed open, since it
        // explains that error.
        if (const auto problem = SettingsFileProblem(manager->storeFile()))
            std::cerr << "corvane: " << *problem << "\n";
        return Refused(GetLastError());
    }
    return Send(*service, *request);
}
