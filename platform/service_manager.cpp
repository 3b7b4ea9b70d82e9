/*
 * Models a service control manager on top of command lines kept in the settings store. A start or
 * control request opens the service's "Commands" key, probes it with "Status", combines the answer
 * with what the process remembers of earlier requests, and then runs the command if the state
 * allows it. Requests answer true or false and leave the reason for GetLastError. That reason
 * belongs to the calling thread, while the remembered states and the timing are shared by the
 * whole process.
 */
#include "platform/service_manager.h"

#include "platform/ascii.h"
#include "platform/command_line.h"
#include "platform/settings_store.h"

#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kServicesKeyPath =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\";
// Counts the repeats after the first request, so WaitForServiceState asks at most 21 times with 20
// pauses between.
constexpr int kFurtherInterrogations = 20;

// The change a successful command has asked for and "Status" has not yet confirmed.
enum class Pending { None, Start, Stop };

// What the process knows of one service beyond what its commands report.
struct ServiceState {
    Pending pending = Pending::None;
    // Has a meaning just while `pending` is Start.
    Clock::time_point startDeadline;
    std::optional<std::uint32_t> statusResult; // of the last "Status": 0, 1062 or an error
    Clock::time_point statusTime;
};

ServiceTiming g_timing;
std::map<std::string, ServiceState> g_states;
// Per thread, so that a request on another thread cannot replace the code before the caller reads
// it.
thread_local std::uint32_t g_lastError = ERROR_SUCCESS;
thread_local std::string g_lastCommandErrors;

bool Fail(std::uint32_t error) {
    g_lastError = error;
    return false;
}

bool Succeed() {
    g_lastError = ERROR_SUCCESS;
    return true;
}

// Handles that spell the name in different case share one state, while the same name in another
// settings file gets its own. The entry is made on first use, and the reference stays valid when
// others are added, as std::map does not move its elements.
ServiceState& StateOf(const ServiceHandle& service) {
    return g_states[service.storeFile() + '\n' + LowerAsciiText(service.name())];
}

// Null when either the service's key or its "Commands" subkey is missing; callers report both as
// ERROR_SERVICE_DISABLED.
std::unique_ptr<SettingsKey> OpenCommands(const ServiceHandle& service) {
    const auto key = SettingsKey::Open(service.keyPath(), service.storeFile());
    return key ? key->OpenSubkey("Commands") : nullptr;
}

struct Operation {
    std::string value; // the value of "Commands" holding the command line
    std::vector<std::string> extraWords;
};

// The command of a control code; nothing for a code the service does not take.
std::optional<Operation> OperationFor(std::uint32_t control) {
    switch (control) {
    case SERVICE_CONTROL_STOP:
        return Operation{"Stop", {}};
    case SERVICE_CONTROL_INTERROGATE:
        return Operation{"Status", {}};
    case kControlDumpDatabase:
    case kControlReload:
    case kControlCheckpoint:
    case kControlDumpStatistics:
        return Operation{std::to_string(control), {}};
    default:
        break;
    }
    // The debug levels share one command, stored under the number of the base code. A control of
    // kControlDebugLevel + 3 runs it with the extra word "3", and the base code itself passes "0".
    if (control >= kControlDebugLevel && control <= kControlDebugLevel + kMaxDebugLevel)
        return Operation{std::to_string(kControlDebugLevel),
                         {std::to_string(control - kControlDebugLevel)}};
    return std::nullopt;
}

// Runs one operation's command; answers ERROR_SUCCESS, `missing` when the
// value is absent, `failed` when the command ended with a non-zero status.
std::uint32_t RunOperation(const SettingsKey& commands, const Operation& operation,
                           std::chrono::milliseconds limit, std::uint32_t missing,
                           std::uint32_t failed) {
    const auto line = commands.ReadString(operation.value);
    if (!line)
        return missing;
    auto words = SplitCommandLine(*line);
    if (!words)
        return ERROR_INVALID_COMMAND_LINE;
    // Added after the split, so each extra word reaches the command as one argument, whatever
    // characters it holds.
    words->insert(words->end(), operation.extraWords.begin(), operation.extraWords.end());
    // "Status" runs every second and has nothing to tell but its status.
    CommandOptions options;
    if (operation.value != "Status")
        options.errors = Stream::Captured;
    const CommandResult result = ExecuteCommand(*words, limit, options);
    // A "Status" probe leaves the text alone; otherwise polling after a failed command would wipe
    // the errors that LastCommandErrors is to show.
    if (operation.value != "Status")
        g_lastCommandErrors = result.output;
    switch (result.outcome) {
    case CommandOutcome::NotStarted:
        return ERROR_INVALID_COMMAND_LINE;
    case CommandOutcome::TimedOut:
        return ERROR_SERVICE_REQUEST_TIMEOUT;
    case CommandOutcome::Exited:
        break;
    }
    return result.exitStatus == 0 ? ERROR_SUCCESS : failed;
}

// Runs "Status" (or reuses its recent result): ERROR_SUCCESS when the service
// runs, ERROR_SERVICE_NOT_ACTIVE when it does not, another error when that
// cannot be told.
std::uint32_t ProbeStatus(ServiceState& state, const SettingsKey& commands, bool fresh) {
    // Errors are reused as well: after a probe that timed out, requests within statusReuse get the
    // same answer without running the command again.
    if (!fresh && state.statusResult && Clock::now() - state.statusTime < g_timing.statusReuse)
        return *state.statusResult;
    // A non-zero exit of "Status" is read as "not running". A missing, unusable or overlong
    // command gives a different code, which callers treat as a failure to tell.
    state.statusResult = RunOperation(commands, {"Status", {}}, g_timing.statusLimit,
                                      ERROR_INVALID_SERVICE_CONTROL, ERROR_SERVICE_NOT_ACTIVE);
    // Taken after the command has ended, so a slow probe still gets its full period of reuse.
    state.statusTime = Clock::now();
    return *state.statusResult;
}

// The state from a probe and what the process remembers; a start that has not
// come up within its allowance counts as stopped again.
std::uint32_t CurrentState(ServiceState& state, std::uint32_t probe) {
    if (probe == ERROR_SUCCESS) {
        // Success confirms a pending start. A pending stop outlasts it, since the service may
        // still be shutting down, and ends with the first probe that finds it inactive.
        if (state.pending == Pending::Start)
            state.pending = Pending::None;
        return state.pending == Pending::Stop ? SERVICE_STOP_PENDING : SERVICE_RUNNING;
    }
    // With an allowance of 30 seconds, an inactive probe 10 seconds after the start gives
    // SERVICE_START_PENDING, and one after 31 seconds gives SERVICE_STOPPED.
    if (state.pending == Pending::Start && Clock::now() < state.startDeadline)
        return SERVICE_START_PENDING;
    state.pending = Pending::None;
    return SERVICE_STOPPED;
}

void Report(SERVICE_STATUS* status, std::uint32_t currentState) {
    if (status != nullptr)
        status->dwCurrentState = currentState;
}

} // namespace

std::string ServiceHandle::keyPath() const {
    return kServicesKeyPath + name_;
}

// Opens no file: it notes the current settings path, which the services opened through the handle
// then keep, even if the root changes later.
std::unique_ptr<ServiceManagerHandle> OpenSCManager() {
    Succeed();
    return std::make_unique<ServiceManagerHandle>(SettingsFilePath());
}

std::unique_ptr<ServiceHandle> OpenService(const ServiceManagerHandle* manager,
                                           const std::string& name) {
    if (manager == nullptr) {
        Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto service = std::make_unique<ServiceHandle>(manager->storeFile(), name);
    const auto key = SettingsKey::Open(service->keyPath(), service->storeFile());
    // A key without "ImagePath" does not count as an installed service.
    if (!key || !key->ReadString("ImagePath")) {
        Fail(ERROR_SERVICE_DOES_NOT_EXIST);
        return nullptr;
    }
    Succeed();
    return service;
}

bool StartService(const ServiceHandle* service) {
    if (service == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    const auto commands = OpenCommands(*service);
    // Tested before the probe, so a service that cannot be started is refused without running a
    // command.
    if (!commands || !commands->ReadString("Start"))
        return Fail(ERROR_SERVICE_DISABLED);
    ServiceState& state = StateOf(*service);
    // A remembered result could predate a change made outside this process, so the start asks
    // anew.
    const std::uint32_t probe = ProbeStatus(state, *commands, true);
    if (probe != ERROR_SUCCESS && probe != ERROR_SERVICE_NOT_ACTIVE)
        return Fail(probe);
    // Pending states are refused with the same error, which keeps a second request from running
    // "Start" again while the first is still coming up.
    if (CurrentState(state, probe) != SERVICE_STOPPED)
        return Fail(ERROR_SERVICE_ALREADY_RUNNING);
    const std::uint32_t error = RunOperation(*commands, {"Start", {}}, g_timing.commandLimit,
                                             ERROR_SERVICE_DISABLED, ERROR_PROCESS_ABORTED);
    // A failed start may still have left the service running.
    state.statusResult.reset();
    if (error != ERROR_SUCCESS)
        return Fail(error);
    // Exit status 0 says that the start command ended well, not that the service is up;
    // CurrentState waits for "Status" to confirm it until the deadline.
    state.pending = Pending::Start;
    state.startDeadline = Clock::now() + g_timing.startAllowance;
    return Succeed();
}

bool ControlService(const ServiceHandle* service, std::uint32_t control, SERVICE_STATUS* status) {
    if (service == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    const auto commands = OpenCommands(*service);
    if (!commands)
        return Fail(ERROR_SERVICE_DISABLED);
    // Settled before the probe, so an unknown code runs no command.
    const auto operation = OperationFor(control);
    if (!operation)
        return Fail(ERROR_INVALID_SERVICE_CONTROL);
    ServiceState& state = StateOf(*service);
    const std::uint32_t probe = ProbeStatus(state, *commands, false);
    if (probe != ERROR_SUCCESS && probe != ERROR_SERVICE_NOT_ACTIVE)
        return Fail(probe);
    const std::uint32_t current = CurrentState(state, probe);
    // Filled in before the outcome is decided: a refused request to a stopped service still tells
    // the caller its state. The failures above leave `status` untouched.
    Report(status, current);
    // The probe was already the answer, so the "Status" operation is not run a second time.
    if (control == SERVICE_CONTROL_INTERROGATE)
        return current == SERVICE_STOPPED ? Fail(ERROR_SERVICE_NOT_ACTIVE) : Succeed();
    // Tests the probe, not `current`: a service that is still starting takes no commands until
    // "Status" succeeds.
    if (probe != ERROR_SUCCESS)
        return Fail(ERROR_SERVICE_NOT_ACTIVE);
    const std::uint32_t error =
        RunOperation(*commands, *operation, g_timing.commandLimit, ERROR_INVALID_SERVICE_CONTROL,
                     ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
    if (error != ERROR_SUCCESS)
        return Fail(error);
    // Dropping the remembered result makes the next request probe again. Until that finds the
    // service inactive, the pending stop has it reported as SERVICE_STOP_PENDING.
    if (control == SERVICE_CONTROL_STOP) {
        state.pending = Pending::Stop;
        state.statusResult.reset();
        Report(status, SERVICE_STOP_PENDING);
    }
    return Succeed();
}

std::uint32_t GetLastError() {
    return g_lastError;
}

const std::string& LastCommandErrors() {
    return g_lastCommandErrors;
}

std::string ServiceErrorText(std::uint32_t error) {
    static const std::map<std::uint32_t, std::string> texts = {
        {ERROR_SUCCESS, "the operation completed"},
        {ERROR_INVALID_HANDLE, "the service is not open"},
        {ERROR_INVALID_SERVICE_CONTROL, "the service has no command for this request"},
        {ERROR_SERVICE_REQUEST_TIMEOUT, "the service command did not finish in time"},
        {ERROR_SERVICE_ALREADY_RUNNING, "the service is already running"},
        {ERROR_SERVICE_DISABLED, "the service has no commands and cannot be started or controlled"},
        {ERROR_SERVICE_DOES_NOT_EXIST, "the service is not installed"},
        {ERROR_SERVICE_CANNOT_ACCEPT_CTRL, "the service refused the request"},
        {ERROR_SERVICE_NOT_ACTIVE, "the service is not active"},
        {ERROR_PROCESS_ABORTED, "the service's start command failed"},
        {ERROR_INVALID_COMMAND_LINE, "the service command cannot be run"},
    };
    const auto found = texts.find(error);
    // A code outside the table is shown as its number: 5 gives "error 5".
    return found != texts.end() ? found->second : "error " + std::to_string(error);
}

bool WaitForServiceState(const ServiceHandle* service, std::uint32_t state,
                         SERVICE_STATUS* status) {
    for (int request = 0; request <= kFurtherInterrogations; ++request) {
        if (request > 0)
            std::this_thread::sleep_for(g_timing.waitPace);
        SERVICE_STATUS current;
        const bool answered = ControlService(service, SERVICE_CONTROL_INTERROGATE, &current);
        // Zero is taken to mean that the request failed before a state was known, so the caller's
        // status keeps the last one reported.
        if (current.dwCurrentState != 0)
            Report(status, current.dwCurrentState);
        if (answered && current.dwCurrentState == state)
            return true;
        // A failed request ends the wait at once. Waiting for SERVICE_RUNNING therefore gives up
        // as soon as the service is found stopped, without using the remaining tries.
        if (!answered) // a stopped service refuses interrogation
            return state == SERVICE_STOPPED && GetLastError() == ERROR_SERVICE_NOT_ACTIVE;
    }
    return false;
}

void SetServiceTimingForTesting(const ServiceTiming& timing) {
    g_timing = timing;
}

// Forgets pending changes and remembered probes; the timing and the threads' last errors stay.
void ResetServiceStateForTesting() {
    g_states.clear();
}

} // namespace platform
