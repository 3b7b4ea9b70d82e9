// corvane bind9: runs BIND 9's named as the Corvane service of one machine
// root. The service's "Commands" call these requests; each maps onto named
// itself or onto rndc over a control channel on loopback, with a key of the
// root's own.
#include "arguments.h"
#include "bind9_files.h"
#include "commands.h"
#include "model/address.h"
#include "model/boot_file.h"
#include "model/named_conf.h"
#include "platform/atomic_file.h"
#include "platform/environment.h"
#include "platform/event_log.h"
#include "platform/file_read.h"
#include "platform/machine_root.h"
#include "platform/save_lock.h"
#include "platform/settings_store.h"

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
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const char* const kUsage =
    "usage: corvane bind9 COMMAND [--root DIR]\n"
    "\n"
    "Runs BIND 9's named for the machine root, on the service key's \"Listen Address\",\n"
    "\"Listen Port\" and \"Control Port\" (defaults 127.0.0.1, 10053 and 10953).\n"
    "\n"
    "commands:\n"
    "  start       translate named.boot into named.conf and start named\n"
    "  stop        stop named and wait until it has ended\n"
    "  status      exit 0 when named answers on its control channel\n"
    "  reload      translate named.boot again and reload the configuration and zones\n"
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

// Where the service of one root keeps named's files.
struct Server {
    std::string root;
    std::string state; // system32/config/bind9
    std::string conf;
    std::string keyFile;
    std::string rndcConf;
    std::string pidFile;
    std::string output; // what named says before its logging is set up
    std::string eventLog;
    std::uint32_t address = 0; // network byte order
    std::uint32_t listenPort = kDefaultListenPort;
    std::uint32_t controlPort = kDefaultControlPort;
    std::uint32_t debugLevel = 0;
};

void Say(const std::string& line) {
    std::cerr << "corvane: " << line << '\n';
}

// The program in PATH, else in the system directories that a user's PATH
// often lacks.
std::string FindProgram(const std::string& name) {
    std::string path = platform::GetEnvironment("PATH").value_or("");
    path += ":/usr/sbin:/usr/bin:/sbin:/bin:/usr/local/sbin:/usr/local/bin";
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string candidate = path.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return name;
}

// Waits for a child at most `limit`; a child still running then is killed.
// Answers its exit status, or -1.
int WaitFor(pid_t pid, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR)
            return -1;
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
}

// Runs a program with no standard input. Its output goes to `out` and its
// errors to `err` (descriptors; -1 keeps ours).
int Run(const std::vector<std::string>& words, int out, int err, milliseconds limit) {
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    if (err >= 0)
        posix_spawn_file_actions_adddup2(&actions, err, 2);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        Say("cannot run " + words[0] + ": " + std::strerror(failed));
        return -1;
    }
    return WaitFor(pid, limit);
}

struct Captured {
    int status = -1;
    std::string text;
};

// Runs a program and collects its output (and its errors, with `withErrors`).
Captured Capture(const std::vector<std::string>& words, bool withErrors) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    Captured result;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            result.text.append(buffer, static_cast<std::size_t>(n));
    });
    result.status = Run(words, pipeEnds[1], withErrors ? pipeEnds[1] : -1, kToolLimit);
    ::close(pipeEnds[1]);
    reader.join();
    ::close(pipeEnds[0]);
    return result;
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
            Capture({FindProgram("tsig-keygen"), "-a", "hmac-sha256", kKeyName}, false);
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
    const Captured check = Capture({FindProgram("named-checkconf"), server.conf}, true);
    if (check.status != 0) {
        TellLines(server, check.text);
        Tell(server, "named-checkconf refused " + server.conf);
        return std::nullopt;
    }
    return model.directory;
}

int Rndc(const Server& server, std::vector<std::string> request, bool quiet = false) {
    std::vector<std::string> words = {FindProgram("rndc"), "-c", server.rndcConf};
    words.insert(words.end(), request.begin(), request.end());
    int null = -1;
    if (quiet)
        null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int status = Run(words, null, null, kRndcLimit);
    if (null >= 0)
        ::close(null);
    return status;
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
    return WaitFor(pid, kToolLimit) == 0;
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
    AppendToEventLog(server, "starting Corvane: BIND 9 named on " + DottedForm(server.address) +
                                 " port " + std::to_string(server.listenPort));
    const std::optional<std::string> zones = Translate(server);
    if (!zones)
        return 1;
    WarnAboutAppArmor(server);
    // named's messages before its logging is set up, and its complaints.
    if (!Write(server.output, "", platform::FileMode::Public))
        return 1;
    std::vector<std::string> words = {FindProgram("named"), "-4", "-c",
                                      server.conf,          "-L", server.output};
    const std::vector<std::string> user = UserWords(server, *zones);
    words.insert(words.end(), user.begin(), user.end());
    if (server.debugLevel > 0)
        words.insert(words.end(), {"-d", std::to_string(server.debugLevel)});
    // named answers once it has loaded its configuration and gone to the
    // background; the background process must hold none of our descriptors.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int status = Run(words, null, null, kStartAllowance);
    if (null >= 0)
        ::close(null);
    if (status != 0) {
        TellLines(server, platform::ReadWholeFile(server.output).value_or(""));
        Tell(server, "named did not start (exit status " + std::to_string(status) + ")");
        return 1;
    }
    if (!WaitUntil([&] { return Running(server); }, kStartAllowance)) {
        Tell(server, "named started but does not answer on its control channel; it is stopped "
                     "again");
        if (const std::optional<pid_t> pid = PidOfServer(server))
            ::kill(*pid, SIGTERM);
        return 1;
    }
    return 0;
}

// A process that has ended but was not yet reaped (named's parent is
// whatever adopted it) counts as ended.
bool Alive(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return false;
    const std::string text =
        platform::ReadPseudoFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
    const std::size_t name = text.rfind(')');
    return name == std::string::npos || text.size() < name + 3 || text[name + 2] != 'Z';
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
    if (!WaitUntil([&] { return !Alive(*pid); }, kStopAllowance)) {
        Say("named (pid " + std::to_string(*pid) + ") has not ended yet");
        return 1;
    }
    return 0;
}

int Reload(const Server& server) {
    if (!PrepareControlChannel(server) || !Translate(server))
        return 1;
    return Rndc(server, {"reload"}) == 0 ? 0 : 1;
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
