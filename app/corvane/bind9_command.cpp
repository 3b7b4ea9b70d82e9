// corvane bind9: runs BIND 9's named as the Corvane service of one machine
// root. The service's "Commands" call these requests; each maps onto named
// itself or onto rndc over a control channel on loopback, with a key of the
// root's own.
#include "arguments.h"
#include "bind9_files.h"
#include "bind9_stats.h"
#include "bind9_zone_loads.h"
#include "commands.h"
#include "model/address.h"
#include "model/boot_file.h"
#include "model/named_conf.h"
#include "platform/atomic_file.h"
#include "platform/command_line.h"
#include "platform/environment.h"
#include "platform/event_log.h"
#include "platform/file_read.h"
#include "platform/machine_root.h"
#include "platform/save_lock.h"
#include "platform/settings_store.h"
#include "ports.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iostream>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const char* const kUsage =
    "usage: corvane bind9 COMMAND [--root DIR]\n"
    "\n"
    "Runs BIND 9's named for the machine root, on the service key's \"Listen Address\",\n"
    "\"Listen Port\" and \"Control Port\" (defaults 127.0.0.1, 10053 and 10953). With\n"
    "\"Stats Enabled\" (the default), the statistics are dumped every \"Stats Interval\"\n"
    "seconds (default 900) while named runs.\n"
    "\n"
    "commands:\n"
    "  start       translate named.boot into named.conf and start named; exit\n"
    "              status 2 when named runs but refused a zone\n"
    "  stop        stop named and wait until it has ended\n"
    "  status      exit 0 when named answers on its control channel\n"
    "  reload      translate named.boot again and reload the configuration and zones;\n"
    "              exit status 2 when named refused a zone\n"
    "  dump        dump the server's database\n"
    "  checkpoint  write the zones' changes to their files\n"
    "  trace N     set the running debug level to N\n"
    "  stats       dump the statistics\n"
    "\n"
    "options:\n"
    "  --root DIR  the machine root (see corvane --help)\n"
    "  -h, --help  show this text\n"
    "\n"
    "exit status: 0 done (status: named is running), 1 failed (status: named is\n"
    "not running), 2 usage error\n";

constexpr const char* kKeyName = "corvane-rndc";
constexpr std::uint32_t kDefaultListenPort = 10053;
constexpr std::uint32_t kDefaultControlPort = 10953;
constexpr milliseconds kRndcLimit{10000};
constexpr milliseconds kToolLimit{20000};
constexpr milliseconds kStopAllowance{10000};
constexpr milliseconds kStartAllowance{10000};
constexpr milliseconds kPace{50};
constexpr milliseconds kLoadAllowance{10000};
// named runs, but a zone of the configuration was refused.
constexpr int kExitRefusedZone = 2;

// Where the service of one root keeps named's files.
struct Server {
    std::string root;
    std::string state; // system32/config/bind9
    std::string conf;
    std::string keyFile;
    std::string rndcConf;
    std::string pidFile;
    std::string statsPidFile; // the companion that dumps the statistics
    std::string output;       // what named says before its logging is set up
    std::string eventLog;
    std::uint32_t address = 0; // network byte order
    std::uint32_t listenPort = kDefaultListenPort;
    std::uint32_t controlPort = kDefaultControlPort;
    std::uint32_t debugLevel = 0;
    // The statistics page's settings, as it shows them when they are absent.
    bool statsEnabled = true;
    std::uint32_t statsInterval = 900; // seconds
};

void Say(const std::string& line) {
    std::cerr << "corvane: " << line << '\n';
}

// Runs a program with no standard input; answers its exit status, or -1
// when it did not run to its end.
int Run(const std::vector<std::string>& words, milliseconds limit,
        platform::CommandOptions options = {}) {
    const platform::CommandResult result = platform::ExecuteCommand(words, limit, options);
    if (result.outcome == platform::CommandOutcome::NotStarted)
        Say("cannot run " + words[0] + ": " + std::strerror(result.error));
    else if (result.outcome == platform::CommandOutcome::TimedOut)
        Say(words[0] + " did not end within " + std::to_string(limit.count() / 1000) + " seconds");
    return result.outcome == platform::CommandOutcome::Exited ? result.exitStatus : -1;
}

struct Captured {
    int status = -1;
    std::string text;
};

// Runs a program and collects its output (and its errors, with `withErrors`).
Captured Capture(const std::vector<std::string>& words, bool withErrors) {
    using platform::Stream;
    const platform::CommandResult result = platform::ExecuteCommand(
        words, kToolLimit, {Stream::Captured, withErrors ? Stream::Captured : Stream::Inherited});
    if (result.outcome == platform::CommandOutcome::NotStarted)
        Say("cannot run " + words[0] + ": " + std::strerror(result.error));
    return {result.outcome == platform::CommandOutcome::Exited ? result.exitStatus : -1,
            result.output};
}

std::uint32_t Setting(const platform::SettingsKey* key, const char* name, std::uint32_t fallback) {
    return key ? key->ReadDword(name).value_or(fallback) : fallback;
}

bool ReadSettings(Server& server) {
    const auto key = platform::SettingsKey::Open(platform::kServiceKeyPath);
    const std::string address =
        key ? key->ReadString("Listen Address").value_or("127.0.0.1") : "127.0.0.1";
    const auto value = ParseDottedAddress(address);
    if (!value) {
        Say("\"Listen Address\" " + address + " is not an address");
        return false;
    }
    server.address = *value;
    server.listenPort = Setting(key.get(), "Listen Port", kDefaultListenPort);
    server.controlPort = Setting(key.get(), "Control Port", kDefaultControlPort);
    server.debugLevel = Setting(key.get(), "Debug Level", 0);
    server.statsEnabled = Setting(key.get(), "Stats Enabled", 1) != 0;
    server.statsInterval = Setting(key.get(), "Stats Interval", 900);
    for (const std::uint32_t port : {server.listenPort, server.controlPort}) {
        if (port == 0 || port > 65535) {
            Say("the port " + std::to_string(port) + " of the service key is not a port");
            return false;
        }
    }
    return true;
}

std::optional<Server> SelectServer(const Arguments& arguments) {
    std::string error;
    const auto root = platform::SelectMachineRoot(arguments.value("--root"), error);
    if (!root) {
        Say(error);
        return std::nullopt;
    }
    Server server;
    server.root = *root;
    server.state = *root + "/system32/config/bind9";
    server.conf = server.state + "/named.conf";
    server.keyFile = server.state + "/rndc.key";
    server.rndcConf = server.state + "/rndc.conf";
    server.pidFile = server.state + "/named.pid";
    server.statsPidFile = server.state + "/statistics.pid";
    server.output = server.state + "/named.out";
    server.eventLog = platform::EventLog::Open(platform::kCorvaneEventLogName)->path();
    if (!ReadSettings(server))
        return std::nullopt;
    return server;
}

bool Write(const std::string& path, const std::string& text, platform::FileMode mode) {
    const platform::WriteResult result = platform::WriteFileAtomically(path, "", text, mode);
    if (!result.ok)
        Say("cannot write " + path + ": " + std::strerror(result.error));
    return result.ok;
}

// The control key is made once per root and never shown; rndc.conf names it
// and the control port of the moment.
bool PrepareControlChannel(const Server& server) {
    std::error_code failure;
    fs::create_directories(server.state, failure);
    if (failure) {
        Say("cannot create " + server.state + ": " + failure.message());
        return false;
    }
    if (!fs::exists(server.keyFile, failure)) {
        const Captured key =
            Capture({platform::FindProgram("tsig-keygen"), "-a", "hmac-sha256", kKeyName}, false);
        if (key.status != 0 || key.text.empty()) {
            Say("tsig-keygen could not make the control key");
            return false;
        }
        if (!Write(server.keyFile, key.text, platform::FileMode::Secret))
            return false;
    }
    const auto keyFile = NamedConfString(server.keyFile);
    if (!keyFile) {
        Say("the path " + server.state + " cannot be written into rndc.conf");
        return false;
    }
    return Write(server.rndcConf,
                 "include " + *keyFile + ";\noptions {\n\tdefault-key \"" + kKeyName +
                     "\";\n\tdefault-server " + DottedForm(ControlAddress(server.address)) +
                     ";\n\tdefault-port " + std::to_string(server.controlPort) + ";\n};\n",
                 platform::FileMode::Public);
}

void AppendToEventLog(const Server& server, const std::string& line) {
    const int fd = OpenEventLogToAppend(server.eventLog);
    if (fd < 0) {
        Say("cannot write the event log " + server.eventLog + ": " + std::strerror(errno));
        return;
    }
    const std::string record = line + "\n";
    if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()))
        Say("cannot write the event log " + server.eventLog);
    ::close(fd);
}

// Says a line of a start or a reload and lists it in the event log, after a
// start's own line: the panels run these requests without showing their
// output.
void Tell(const Server& server, const std::string& line) {
    Say(line);
    AppendToEventLog(server, line);
}

// Tells each line of `text`.
void TellLines(const Server& server, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            Tell(server, text.substr(start, end - start));
        start = end + 1;
    }
}

// named.boot as named.conf, checked by named-checkconf before named sees it;
// answers the zone directory.
std::optional<std::string> Translate(const Server& server) {
    // named.boot and its zones are read while no save is half way through.
    const platform::SaveLock lock;
    if (!lock.held()) {
        Tell(server, lock.RefusedText());
        return std::nullopt;
    }
    CBootFile model;
    if (!model.LoadDefault()) {
        TellLines(server, model.lastErrorText);
        return std::nullopt;
    }
    if (!model.lastErrorText.empty())
        TellLines(server, "named.boot: " + model.lastErrorText);
    if (model.directory.empty())
        model.directory = platform::ExpandEnvironment("%SystemRoot%/system32/drivers/etc")
                              .value_or(server.root + "/system32/drivers/etc");
    // The reader entered the directory, so a relative one is where we are.
    if (!fs::path(model.directory).is_absolute())
        model.directory = fs::current_path().string();
    NamedRuntime runtime;
    runtime.pidFile = server.pidFile;
    runtime.listenAddress = server.address;
    runtime.listenPort = static_cast<int>(server.listenPort);
    runtime.controlPort = static_cast<int>(server.controlPort);
    runtime.keyFile = server.keyFile;
    runtime.keyName = kKeyName;
    runtime.eventLogFile = server.eventLog;
    runtime.debugLogFile = server.state + "/named.run";
    runtime.stateDirectory = server.state;
    const NamedConf conf = TranslateBootFile(model, runtime);
    for (const std::string& problem : conf.problems)
        Tell(server, "named.conf: " + problem);
    if (!Write(server.conf, conf.text, platform::FileMode::Public))
        return std::nullopt;
    const Captured check = Capture({platform::FindProgram("named-checkconf"), server.conf}, true);
    if (check.status != 0) {
        TellLines(server, check.text);
        Tell(server, "named-checkconf refused " + server.conf);
        return std::nullopt;
    }
    return model.directory;
}

int Rndc(const Server& server, std::vector<std::string> request, bool quiet = false) {
    using platform::Stream;
    std::vector<std::string> words = {platform::FindProgram("rndc"), "-c", server.rndcConf};
    words.insert(words.end(), request.begin(), request.end());
    const Stream stream = quiet ? Stream::Null : Stream::Inherited;
    return Run(words, kRndcLimit, {stream, stream});
}

bool Running(const Server& server) {
    return Rndc(server, {"status"}, true) == 0;
}

// The Debian profile lets named read only its own directories.
void WarnAboutAppArmor(const Server& server) {
    std::ifstream profiles("/sys/kernel/security/apparmor/profiles");
    std::string line;
    bool enforced = false;
    while (std::getline(profiles, line)) {
        if ((line.rfind("named ", 0) == 0 || line.rfind("/usr/sbin/named ", 0) == 0) &&
            line.find("(enforce)") != std::string::npos)
            enforced = true;
    }
    if (!enforced)
        return;
    for (const char* allowed : {"/etc/bind/", "/var/lib/bind/", "/var/cache/bind/"}) {
        if ((server.root + "/").rfind(allowed, 0) == 0)
            return;
    }
    Tell(server, "AppArmor's profile for named is enforced and keeps named from reading " +
                     server.root +
                     "; allow that directory in /etc/apparmor.d/local/usr.sbin.named");
}

// Whether the account can read the zones and write named's own files, tried
// in a child process that takes on the account.
bool AccountCanServe(const passwd& account, const std::vector<std::string>& readable,
                     const std::vector<std::string>& writable) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(account.pw_gid) != 0 ||
            ::setuid(account.pw_uid) != 0)
            ::_exit(1);
        for (const std::string& path : readable) {
            if (::access(path.c_str(), R_OK | X_OK) != 0)
                ::_exit(1);
        }
        for (const std::string& path : writable) {
            if (::access(path.c_str(), W_OK) != 0)
                ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// named's own files, the event log among them, belong to the user it runs
// as: named keeps no right to override file modes, not even as root. Only
// the files of its state folder are given, and the event log, each reached
// without following a link.
void GiveFilesTo(const Server& server, uid_t uid, gid_t gid) {
    std::error_code ignored;
    std::vector<std::string> paths = {server.state, server.eventLog};
    for (const auto& entry : fs::directory_iterator(server.state, ignored))
        paths.push_back(entry.path().string());
    for (const std::string& refused : GiveFiles(paths, uid, gid))
        Say("cannot give " + refused + " to the user named runs as");
}

// Run as root, named changes to the user "bind" when that user can read the
// root and write the zone directory (the backups of secondary zones);
// otherwise it keeps running as it was started.
std::vector<std::string> UserWords(const Server& server, const std::string& zones) {
    if (::geteuid() != 0)
        return {};
    const passwd* found = ::getpwnam("bind");
    if (found != nullptr && AccountCanServe(*found, {server.root, zones}, {zones})) {
        GiveFilesTo(server, found->pw_uid, found->pw_gid);
        return {"-u", "bind"};
    }
    GiveFilesTo(server, ::geteuid(), ::getegid());
    return {};
}

bool WaitUntil(const std::function<bool()>& done, milliseconds allowance) {
    const auto deadline = Clock::now() + allowance;
    while (!done()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPace);
    }
    return true;
}

std::optional<pid_t> PidOfServer(const Server& server) {
    std::ifstream file(server.pidFile);
    long pid = 0;
    if (!(file >> pid) || pid <= 0)
        return std::nullopt;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!(comm >> name) || name != "named")
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

// The line of named's output that says why it stopped: the first that
// tells of a failure, else its last words before it ended.
std::string FirstCause(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = std::min(output.find('\n', start), output.size());
        if (end > start)
            lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& line : lines) {
        for (const char* mark : {"unable", "failed", "denied", "error", "not found", "cannot"}) {
            if (line.find(mark) != std::string::npos && line.find("exiting") == std::string::npos)
                return line;
        }
    }
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->find("exiting") == std::string::npos)
            return *line;
    }
    return std::string();
}

// named would share a port another server holds, and both would answer it.
bool PortsFree(const Server& server) {
    const std::pair<std::uint32_t, const char*> ports[] = {
        {server.listenPort, "\"Listen Port\""}, {server.controlPort, "\"Control Port\""}};
    for (const auto& [port, setting] : ports) {
        const auto holder = PortHolder(server.address, port, port == server.listenPort);
        if (!holder)
            continue;
        Tell(server, "the port " + std::to_string(port) + " on " + DottedForm(server.address) +
                         " is taken by " + *holder + "; give this root another " + setting);
        return false;
    }
    return true;
}

// Tells each zone that named refused since `from`; answers whether it
// refused none.
bool ZonesLoaded(const Server& server, std::uintmax_t from) {
    const std::vector<RefusedZone> refused = RefusedZones(server.eventLog, from, kLoadAllowance);
    for (const RefusedZone& zone : refused) {
        std::string line = "the server refused the zone " + zone.name;
        for (const std::string& reason : zone.reasons)
            line += (&reason == &zone.reasons.front() ? ": " : "; ") + reason;
        Tell(server, line);
    }
    return refused.empty();
}

// "Stats Interval" is taken as it is stored; the page keeps it at 900 or
// more, and anything shorter than a second is a second.
void StartStatistics(const Server& server) {
    const std::optional<pid_t> named = PidOfServer(server);
    if (!server.statsEnabled || !named)
        return;
    const auto interval = std::chrono::seconds(std::max<std::uint32_t>(server.statsInterval, 1));
    const std::vector<std::string> request = {platform::FindProgram("rndc"), "-c", server.rndcConf,
                                              "stats"};
    const pid_t companion = StartStatisticsCompanion(*named, interval, request);
    if (companion < 0)
        Tell(server, "the statistics on an interval cannot be started: " +
                         std::string(std::strerror(errno)));
    else
        Write(server.statsPidFile, std::to_string(companion) + "\n", platform::FileMode::Public);
}

int Start(const Server& server) {
    if (!PrepareControlChannel(server))
        return 1;
    if (Running(server)) {
        Say("named is already running for " + server.root);
        return 1;
    }
    // As root, the event log goes to named's user: it must be a file of the
    // root, never one that a setting leads elsewhere.
    if (::geteuid() == 0) {
        if (const auto refusal = EventLogRefusal(server.eventLog, server.root)) {
            Say("the event log " + server.eventLog + " " + *refusal + ": named is not started");
            return 1;
        }
    }
    if (!PortsFree(server))
        return 1;
    AppendToEventLog(server, "starting Corvane: BIND 9 named on " + DottedForm(server.address) +
                                 " port " + std::to_string(server.listenPort));
    const std::uintmax_t logStart = EventLogEnd(server.eventLog);
    const std::optional<std::string> zones = Translate(server);
    if (!zones)
        return 1;
    WarnAboutAppArmor(server);
    // named's messages before its logging is set up, and its complaints.
    if (!Write(server.output, "", platform::FileMode::Public))
        return 1;
    std::vector<std::string> words = {
        platform::FindProgram("named"), "-4", "-c", server.conf, "-L", server.output};
    const std::vector<std::string> user = UserWords(server, *zones);
    words.insert(words.end(), user.begin(), user.end());
    if (server.debugLevel > 0)
        words.insert(words.end(), {"-d", std::to_string(server.debugLevel)});
    // named answers once it has loaded its configuration and gone to the
    // background; the background process must hold none of our descriptors.
    const int status = Run(words, kStartAllowance);
    if (status != 0) {
        const std::string text = platform::ReadWholeFile(server.output).value_or("");
        TellLines(server, text);
        const std::string cause = FirstCause(text);
        Tell(server, "named did not start (exit status " + std::to_string(status) + ")" +
                         (cause.empty() ? "" : ": " + cause));
        return 1;
    }
    if (!WaitUntil([&] { return Running(server); }, kStartAllowance)) {
        Tell(server, "named started but does not answer on its control channel; it is stopped "
                     "again");
        if (const std::optional<pid_t> pid = PidOfServer(server))
            ::kill(*pid, SIGTERM);
        return 1;
    }
    StartStatistics(server);
    // The zones that loaded serve; a refused one is told and fails the start.
    return ZonesLoaded(server, logStart) ? 0 : kExitRefusedZone;
}

// rndc asks named to stop; a server whose control channel does not answer is
// sent SIGTERM. Either way the request waits until the process has ended.
int Stop(const Server& server) {
    const std::optional<pid_t> pid = PidOfServer(server);
    if (Rndc(server, {"stop"}) != 0) {
        if (!pid) {
            Say("named is not running for " + server.root);
            return 1;
        }
        ::kill(*pid, SIGTERM);
    }
    if (!pid)
        return 0;
    if (!WaitUntil([&] { return !ProcessAlive(*pid); }, kStopAllowance)) {
        Say("named (pid " + std::to_string(*pid) + ") has not ended yet");
        return 1;
    }
    return 0;
}

// A zone that fails to load again keeps serving its old data, so only the
// log tells that the reload did not take.
int Reload(const Server& server) {
    if (!PrepareControlChannel(server) || !Translate(server))
        return 1;
    const std::uintmax_t logStart = EventLogEnd(server.eventLog);
    if (Rndc(server, {"reload"}) != 0)
        return 1;
    return ZonesLoaded(server, logStart) ? 0 : kExitRefusedZone;
}

bool IsNumber(const std::string& word) {
    return !word.empty() && word.size() <= 3 &&
           word.find_first_not_of("0123456789") == std::string::npos;
}

// The requests that only pass on to rndc.
const std::map<std::string, std::vector<std::string>> kRndcRequests = {
    {"status", {"status"}},
    {"dump", {"dumpdb", "-all"}},
    {"checkpoint", {"sync"}},
    {"stats", {"stats"}},
};

} // namespace

int RunBind9Command(const Words& words) {
    const Arguments arguments = ParseArguments(words, {"--root"}, {});
    if (arguments.help) {
        std::cout << kUsage;
        return 0;
    }
    if (!arguments.error.empty())
        return UsageError(arguments.error);
    const std::vector<std::string>& positional = arguments.positional;
    if (positional.empty())
        return UsageError("bind9: no command given");
    const std::string& command = positional[0];
    const bool trace = command == "trace";
    if (trace && (positional.size() != 2 || !IsNumber(positional[1])))
        return UsageError("bind9 trace: give a debug level");
    if (!trace && positional.size() != 1)
        return UsageError("bind9 " + command + ": too many arguments");
    const auto request = kRndcRequests.find(command);
    if (!trace && request == kRndcRequests.end() && command != "start" && command != "stop" &&
        command != "reload")
        return UsageError("bind9: unknown command '" + command + "'");
    const auto server = SelectServer(arguments);
    if (!server)
        return 1;
    if (command == "start")
        return Start(*server);
    if (command == "stop")
        return Stop(*server);
    if (command == "reload")
        return Reload(*server);
    const std::vector<std::string> rndc =
        trace ? std::vector<std::string>{"trace", positional[1]} : request->second;
    return Rndc(*server, rndc) == 0 ? 0 : 1;
}
