/*
 * Gives the tests their surroundings: scratch directories, recorded message boxes, a save lock
 * held by a second process, shell commands, zone listings from BIND's tools, and network ports.
 * Objects that change something outside themselves undo it in their destructors. The command-based
 * helpers all run through RunCommand and judge by its exit status. FreePort chains three steps, a
 * port chosen by the kernel, a lock file shared between test programs and a trial bind, and their
 * order matters.
 */
#include "test_support.h"

#include "platform/ascii.h"
#include "platform/file_read.h"
#include "platform/save_lock.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    // mkdtemp writes the final name over the X characters, so it needs a writable string, and
    // path_ is taken from it only after success.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing a filesystem error out of
    // the destructor.
    std::filesystem::remove_all(path_, ignored);
}

MessageRecorder::MessageRecorder(int answer) {
    // The handler writes through this, so the recorder must stay where it is while installed.
    // Nested recorders have to go in the reverse order of their creation, or an older handler
    // comes back too early.
    previous_ = platform::SetMessageHandler([this, answer](const platform::Message& message) {
        messages_.push_back(message);
        return answer;
    });
}

MessageRecorder::~MessageRecorder() {
    platform::SetMessageHandler(previous_);
}

std::string ReadFile(const std::string& path) {
    // errno is examined right after the failed read; a call put in between could overwrite it.
    // Other failures give an empty string, which a caller cannot tell from an empty file.
    if (std::optional<std::string> content = platform::ReadWholeFile(path))
        return *content;
    // Tests look at processes through /proc.
    return errno == platform::kPseudoFile ? platform::ReadPseudoFile(path).value_or("") : "";
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

RootHeldElsewhere::RootHeldElsewhere(const std::string& root) {
    int ready[2];
    if (::pipe(ready) != 0)
        throw std::runtime_error("no pipe");
    pid_ = ::fork();
    // The child changes SystemRoot in its own environment only, and does so before it constructs
    // the lock. It reports '1' or '0' through the pipe and then sleeps until a signal ends it.
    if (pid_ == 0) {
        ::setenv("SystemRoot", root.c_str(), 1);
        const platform::SaveLock lock;
        const char held = lock.held() ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    // The parent has closed its writing end by now, so a child that dies before reporting makes
    // read return 0 instead of blocking for good. The constructor therefore returns only once the
    // lock is known to be held.
    char held = 0;
    const bool told = ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    if (!told || held != '1')
        throw std::runtime_error("the other process could not take the lock of " + root);
}

void RootHeldElsewhere::Stop() {
    // A second call, such as the destructor's after an explicit Stop, ends here. Passing -1 on to
    // kill would signal every process this one is permitted to signal.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    // waitpid has reaped the child, so its number may be given to another process and must not be
    // used again.
    pid_ = -1;
}

std::string CorpusDirectory() {
    const std::string directory = CORVANE_CORPUS_DIR "/zones";
    return std::filesystem::is_directory(directory) ? directory : std::string();
}

std::string RealCorpusDirectory() {
    const std::string directory = CORVANE_CORPUS_REAL_DIR "/zones";
    return std::filesystem::is_directory(directory) ? directory : std::string();
}

namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Names in lower case; quoted text keeps its letters.
std::string LowerOutsideQuotes(const std::string& text) {
    std::string lowered = text;
    bool quoted = false;
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        // A backslash takes the next character with it, so an escaped quote neither opens nor
        // closes quoted text. Host\"A "Mixed Case" becomes host\"a "Mixed Case".
        if (lowered[i] == '\\' && i + 1 < lowered.size()) {
            ++i;
            continue;
        }
        if (lowered[i] == '"')
            quoted = !quoted;
        else if (!quoted)
            lowered[i] = platform::LowerAscii(lowered[i]);
    }
    return lowered;
}

} // namespace

std::vector<std::string> ServerView(const std::string& directory, const std::string& origin,
                                    const std::string& file, const std::string& checkNames) {
    const auto result =
        RunCommand("cd " + Quoted(directory) + " && named-compilezone -i local -k " + checkNames +
                   " -s full -o - " + Quoted(origin) + " " + Quoted(file) + " 2>/dev/null");
    std::vector<std::string> lines;
    // The status covers the whole chain: a failed cd and a zone the tool rejects both end as an
    // empty result.
    if (result.status != 0)
        return lines;
    std::istringstream in(result.output);
    std::string line;
    while (std::getline(in, line)) {
        // Splitting into words and joining them with one blank removes the tool's column padding,
        // so two listings differ only in their content.
        std::istringstream words(LowerOutsideQuotes(line));
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.empty())
            continue;
        // The fields are owner, TTL, class, type and then the data. In "example. 3600 in soa ns.
        // admin. 7" index 3 is the type and index 6 the serial 7, which needs at least seven
        // fields.
        if (fields.size() > 6 && fields[3] == "soa")
            fields[6] = "SERIAL";
        std::string joined;
        for (const std::string& field : fields)
            joined += field + " ";
        lines.push_back(joined);
    }
    // Sorting makes the comparison independent of the order in which the records were written.
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool HaveZoneTools() {
    return Installed("named-checkzone") && Installed("named-compilezone");
}

CommandResult RunCommand(const std::string& commandLine) {
    CommandResult result;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    std::size_t count;
    // Output is drained to its end before pclose waits, so a command with much output cannot stall
    // on a full pipe.
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, count);
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1, the same value a failed popen
    // leaves in the result.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

FileTree ReadTree(const std::string& root) {
    FileTree tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Directories get no entry of their own, so an empty one does not show in the tree and
        // WriteTree will not bring it back.
        if (entry.is_regular_file())
            tree[std::filesystem::relative(entry.path(), root).string()] =
                ReadFile(entry.path().string());
    }
    return tree;
}

void WriteTree(const std::string& root, const FileTree& tree) {
    for (const auto& entry : std::filesystem::directory_iterator(root))
        std::filesystem::remove_all(entry.path());
    for (const auto& [path, content] : tree) {
        const std::filesystem::path full = std::filesystem::path(root) / path;
        // An output stream does not create missing directories, so the parents of a nested path
        // have to exist before the file is written.
        std::filesystem::create_directories(full.parent_path());
        WriteFile(full.string(), content);
    }
}

std::string CorvaneTool() {
    const char* tool = std::getenv("CORVANE_TOOL");
    return tool ? tool : CORVANE_BINARY_DIR "/app/corvane";
}

std::string CorvaneCommand() {
    return "\"" + CorvaneTool() + "\"";
}

bool EnterPrivateLoopback(const char* extraAddress) {
    // The new namespace starts with its loopback down, which is why the rest of the function has
    // to bring it up. Without the privilege for this, unshare fails and the process stays in its
    // old network.
    if (::unshare(CLONE_NEWNET) != 0)
        return false;
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0)
        return false;
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    // The present flags are read first, so that the next call adds to them instead of replacing
    // them.
    bool ready = ::ioctl(socket, SIOCGIFFLAGS, &loopback) == 0;
    loopback.ifr_flags |= IFF_UP | IFF_RUNNING;
    ready = ready && ::ioctl(socket, SIOCSIFFLAGS, &loopback) == 0;
    if (ready && extraAddress != nullptr) {
        // The address and the flags share a union inside ifreq, so the alias gets a request of its
        // own. The name lo:1 adds the address beside the loopback's first one.
        ifreq alias{};
        std::strncpy(alias.ifr_name, "lo:1", IFNAMSIZ - 1);
        auto* address = reinterpret_cast<sockaddr_in*>(&alias.ifr_addr);
        address->sin_family = AF_INET;
        ready = ::inet_pton(AF_INET, extraAddress, &address->sin_addr) == 1 &&
                ::ioctl(socket, SIOCSIFADDR, &alias) == 0;
    }
    ::close(socket);
    return ready;
}

void StopServerOf(const std::string& root) {
    const std::string pidFile = root + "/system32/config/bind9/named.pid";
    if (root.empty() || !std::filesystem::exists(pidFile))
        return;
    RunCommand(CorvaneCommand() + " bind9 stop --root \"" + root + "\" >/dev/null 2>&1");
    std::ifstream file(pidFile);
    // If the stop command has removed the pid file, the extraction fails and nothing is killed.
    // Otherwise signal 0 only asks whether the process still exists, and the test for a positive
    // number keeps kill from addressing a process group.
    long pid = 0;
    if (file >> pid && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

bool Installed(const std::string& program) {
    // command -v exits with 0 only when the shell finds the program; the path it prints is
    // discarded.
    return RunCommand("PATH=\"$PATH:/usr/sbin:/sbin\" command -v " + program + " >/dev/null")
               .status == 0;
}

namespace {

// Whether nothing holds `port` on loopback, for TCP and for UDP, now.
bool PortIsFree(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bool free = true;
    for (const int type : {SOCK_STREAM, SOCK_DGRAM}) {
        const int socket = ::socket(AF_INET, type, 0);
        // Once one bind has failed the other is skipped, but each socket is still closed, which
        // also releases a port that was bound.
        free = free && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(socket);
    }
    return free;
}

// A port that the kernel would give a new socket, or 0.
int KernelChosenPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, which asks the kernel to pick one; getsockname then tells which.
    // Closing the socket gives the port up again, so the answer is only a candidate.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(socket);
    return bound ? ntohs(address.sin_port) : 0;
}

// Takes the lock file of `port`, shared by every test program of the machine;
// the descriptor stays open, so the port stays taken until the process ends.
bool ReservePort(int port) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "corvane-test-ports";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string lock = (folder / std::to_string(port)).string();
    // Close-on-exec keeps programs started by the test from inheriting the descriptor and holding
    // the reservation after the test has ended.
    const int descriptor = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    // flock locks belong to the open file, not to the process, so a second reservation of the same
    // port is refused even within this process. LOCK_NB makes that refusal immediate.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    return true;
}

} // namespace

int FreePort() {
    // A port that was locked but then found busy stays reserved, and the loop asks for another.
    // After 100 candidates the answer is 0.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int port = KernelChosenPort();
        // Taken after the lock, the check cannot race another test program.
        if (port != 0 && ReservePort(port) && PortIsFree(port))
            return port;
    }
    return 0;
}

} // namespace testing_support
