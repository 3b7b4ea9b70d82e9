// The service control manager. A service exists when its key under
// ...\Services\ exists and has an "ImagePath"; its operations are command
// lines kept in the subkey "Commands" of that key:
//
//   "Start"                      a start request
//   "Stop"                       control 1
//   "Status"                     control 4; exit status 0: running, other: not active
//   "128" "129" "134" "150"      the private control of that number
//   "136"                        controls 136 to 146, with the level (code - 136)
//                                as one more word
//
// The commands cannot report that a service is on its way up or down, so the
// manager keeps that for the life of the process: after a Start that succeeded
// the service is START_PENDING until "Status" succeeds (at most the start
// allowance, then it counts as stopped again); after a Stop it is STOP_PENDING
// while "Status" still succeeds. A "Status" result is reused for up to a
// second (the panels interrogate from timers and several pages); a start or a
// stop forgets it.
//
// Calls are shaped like the Windows ones: they answer true or false, and
// GetLastError() tells why the last one failed. Error codes are the Windows
// numbers:
//
//   ERROR_INVALID_HANDLE              6  a null handle
//   ERROR_INVALID_SERVICE_CONTROL  1052  a code the service has no command for
//   ERROR_SERVICE_REQUEST_TIMEOUT  1053  a command was still running at its time
//                                        limit (5 s for "Status", 30 s others)
//   ERROR_SERVICE_ALREADY_RUNNING  1056  start while "Status" succeeds or a start
//                                        is pending
//   ERROR_SERVICE_DISABLED         1058  no "Commands" subkey, or no "Start"
//   ERROR_SERVICE_DOES_NOT_EXIST   1060  OpenService: no such service
//   ERROR_SERVICE_CANNOT_ACCEPT_CTRL 1061 the control's command failed (refused)
//   ERROR_SERVICE_NOT_ACTIVE       1062  a control while "Status" fails (an
//                                        interrogation during a pending start
//                                        answers START_PENDING instead)
//   ERROR_PROCESS_ABORTED          1067  the "Start" command failed
//   ERROR_INVALID_COMMAND_LINE     1639  a command line that cannot be run
//                                        (unbalanced quote, relative program
//                                        path, program not executable)
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace platform {

// Current states.
inline constexpr std::uint32_t SERVICE_STOPPED = 1;
inline constexpr std::uint32_t SERVICE_START_PENDING = 2;
inline constexpr std::uint32_t SERVICE_STOP_PENDING = 3;
inline constexpr std::uint32_t SERVICE_RUNNING = 4;

// Standard control codes, and the private ones the Corvane service accepts.
inline constexpr std::uint32_t SERVICE_CONTROL_STOP = 1;
inline constexpr std::uint32_t SERVICE_CONTROL_INTERROGATE = 4;
inline constexpr std::uint32_t kControlDumpDatabase = 128;
inline constexpr std::uint32_t kControlReload = 129;
inline constexpr std::uint32_t kControlCheckpoint = 134;
inline constexpr std::uint32_t kControlDebugLevel = 136; // + level 0 to 10
inline constexpr std::uint32_t kControlDumpStatistics = 150;
inline constexpr std::uint32_t kMaxDebugLevel = 10;

inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_INVALID_SERVICE_CONTROL = 1052;
inline constexpr std::uint32_t ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
inline constexpr std::uint32_t ERROR_SERVICE_ALREADY_RUNNING = 1056;
inline constexpr std::uint32_t ERROR_SERVICE_DISABLED = 1058;
inline constexpr std::uint32_t ERROR_SERVICE_DOES_NOT_EXIST = 1060;
inline constexpr std::uint32_t ERROR_SERVICE_CANNOT_ACCEPT_CTRL = 1061;
inline constexpr std::uint32_t ERROR_SERVICE_NOT_ACTIVE = 1062;
inline constexpr std::uint32_t ERROR_PROCESS_ABORTED = 1067;
inline constexpr std::uint32_t ERROR_INVALID_COMMAND_LINE = 1639;

inline constexpr const char* kServiceName = "Corvane";

// What a control request reports; only the current state is kept.
struct SERVICE_STATUS {
    std::uint32_t dwCurrentState = 0;
};

// The manager of the current machine root (its settings store file). Closing a
// handle is destroying it.
class ServiceManagerHandle {
public:
    explicit ServiceManagerHandle(std::string storeFile) : storeFile_(std::move(storeFile)) {}
    const std::string& storeFile() const { return storeFile_; }

private:
    std::string storeFile_;
};

class ServiceHandle {
public:
    ServiceHandle(std::string storeFile, std::string name)
        : storeFile_(std::move(storeFile)), name_(std::move(name)) {}
    const std::string& storeFile() const { return storeFile_; }
    const std::string& name() const { return name_; }
    std::string keyPath() const; // ...\Services\<name>

private:
    std::string storeFile_;
    std::string name_;
};

// Opens the manager of the settings store of the current root
// (SettingsFilePath()). There is always one on this platform.
std::unique_ptr<ServiceManagerHandle> OpenSCManager();

// Opens a service; null (ERROR_SERVICE_DOES_NOT_EXIST) when its key or its
// "ImagePath" is missing, null (ERROR_INVALID_HANDLE) without a manager.
std::unique_ptr<ServiceHandle> OpenService(const ServiceManagerHandle* manager,
                                           const std::string& name);

// Starts the service with its "Start" command.
bool StartService(const ServiceHandle* service);

// Sends a control code. `status` (may be null) receives the current state
// whenever the request learned it: on success, and also on a failure once the
// state was known (SERVICE_STOPPED with ERROR_SERVICE_NOT_ACTIVE).
bool ControlService(const ServiceHandle* service, std::uint32_t control, SERVICE_STATUS* status);

// Why the last call of this thread failed (ERROR_SUCCESS after a success).
std::uint32_t GetLastError();

// What the last command of this thread other than "Status" wrote to its
// standard error (its standard output goes to the null device): the cause a
// failed start or reload gives, for the command-line tool.
const std::string& LastCommandErrors();

// A short English text for an error code of this manager, for the
// command-line tool ("the service is already running").
std::string ServiceErrorText(std::uint32_t error);

// Interrogates until the service reports `state`, paced over the wait
// allowance (about ten seconds: one interrogation, then 20 more at the
// interrogation pace). While waiting for SERVICE_STOPPED, a refusal because
// the service is not active means it has stopped; any other refusal ends the
// wait. `status` (may be null) receives the last state learned.
bool WaitForServiceState(const ServiceHandle* service, std::uint32_t state,
                         SERVICE_STATUS* status = nullptr);

// Time limits and allowances; tests shorten them.
struct ServiceTiming {
    std::chrono::milliseconds startAllowance{10000}; // START_PENDING at most this long
    std::chrono::milliseconds statusReuse{1000};     // an interrogation result is reused
    std::chrono::milliseconds statusLimit{5000};     // time limit of "Status"
    std::chrono::milliseconds commandLimit{30000};   // time limit of the other commands
    std::chrono::milliseconds waitPace{500};         // between WaitForServiceState's requests
};
void SetServiceTimingForTesting(const ServiceTiming& timing);
// Forgets the pending states and the reused results of every service.
void ResetServiceStateForTesting();

} // namespace platform
