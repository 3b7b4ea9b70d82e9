/*
 * Tells whether a port can be bound and, if not, who has it, by trying a bind and then reading
 * /proc. PortHolder makes the probes; when one fails, the kernel's socket table gives an inode, a
 * walk over the processes' descriptors finds its owner, and the owner's command line may give a
 * machine root. FreePorts draws random pairs and uses PortHolder as its test. Addresses are in
 * network byte order throughout, ports in host order. The probing sockets are closed again, so an
 * answer holds only for the moment it was made.
 */
#include "ports.h"

#include "platform/file_read.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Both ends can be drawn, which makes 12001 candidates.
constexpr std::uint32_t kFirstCandidate = 20000;
constexpr std::uint32_t kLastCandidate = 32000;
// Each try draws both ports anew; after 200 failed pairs FreePorts gives up rather than loop for
// ever on a full machine.
constexpr int kTries = 200;
constexpr const char* kConfTail = "/system32/config/bind9/named.conf";

// Whether a socket of `type` binds; a TCP port that only connections just
// closed (TIME_WAIT) still name is free to a listener, so that one is asked
// with the address reuse a server sets; never with port reuse.
bool Binds(int type, std::uint32_t address, std::uint32_t port) {
    // A socket that cannot be made counts as a port that does not bind.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // UDP is left without address reuse: on Linux two UDP sockets that both set it can bind the
    // same port, which would make a taken port look free.
    if (type == SOCK_STREAM) {
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = address;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    // Bound but never listening, so no client can connect to the probe.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
    ::close(fd);
    return bound;
}

// An unreadable file reads as empty, which the callers take as no rows or no words.
std::string FileText(const fs::path& path) {
    return platform::ReadPseudoFile(path.string()).value_or("");
}

// The socket inode that /proc/net/{tcp,udp} gives for a socket bound to the
// port on the address or on every address.
std::optional<std::string> SocketInode(const char* table, std::uint32_t address,
                                       std::uint32_t port) {
    std::istringstream file(FileText(std::string("/proc/net/") + table));
    std::string line;
    // The first line holds the column titles.
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        const std::size_t colon = local.find(':');
        if (colon == std::string::npos)
            continue;
        // The table prints the address as the hexadecimal value of the network-order word, so it
        // compares directly with `address`. The port is in host order: 0035 is 53.
        const auto boundAddress =
            static_cast<std::uint32_t>(std::stoul(local.substr(0, colon), nullptr, 16));
        const auto boundPort = std::stoul(local.substr(colon + 1), nullptr, 16);
        // Address 0 is a socket bound to every address, which blocks this one too. Inode 0 marks a
        // row that no process owns, such as a connection in TIME_WAIT.
        if (boundPort == port && (boundAddress == address || boundAddress == 0) && inode != "0")
            return inode;
    }
    return std::nullopt;
}

// The machine root of a named that corvane started: its -c names the root's
// named.conf.
std::string RootOfServer(const fs::path& process) {
    // The words are separated by NUL bytes. Without a last NUL, `end` is npos and substr cuts the
    // oversized count at the end of the text.
    const std::string commandLine = FileText(process / "cmdline");
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < commandLine.size()) {
        const std::size_t end = commandLine.find('\0', start);
        words.push_back(commandLine.substr(start, end - start));
        start = end == std::string::npos ? commandLine.size() : end + 1;
    }
    // After "-c", /srv/a/system32/config/bind9/named.conf gives /srv/a. The path must be longer
    // than the tail, so an empty answer always means that no root was found.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string& conf = words[i + 1];
        const std::string tail = kConfTail;
        if (words[i] == "-c" && conf.size() > tail.size() &&
            conf.compare(conf.size() - tail.size(), tail.size(), tail) == 0)
            return conf.substr(0, conf.size() - tail.size());
    }
    return std::string();
}

// The process holding the socket, where this user may look.
std::string Holder(const std::string& inode) {
    const std::string target = "socket:[" + inode + "]";
    std::error_code failure;
    for (const auto& process : fs::directory_iterator("/proc", failure)) {
        const std::string pid = process.path().filename().string();
        // Only names made of digits are processes; /proc holds other entries as well.
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code denied;
        // A descriptor directory this user may not open yields no entries, so its process is
        // passed over and the answer may end as "another program".
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", denied)) {
            std::error_code unreadable;
            if (fs::read_symlink(fd.path(), unreadable) != target)
                continue;
            std::string name = FileText(process.path() / "comm");
            if (!name.empty() && name.back() == '\n')
                name.pop_back();
            std::string holder = name + " (pid " + pid + ")";
            const std::string root = RootOfServer(process.path());
            if (!root.empty())
                holder += " of the root " + root;
            return holder;
        }
    }
    return "another program";
}

} // namespace

std::optional<std::string> PortHolder(std::uint32_t address, std::uint32_t port, bool udp) {
    const bool tcpFree = Binds(SOCK_STREAM, address, port);
    const bool udpFree = !udp || Binds(SOCK_DGRAM, address, port);
    if (tcpFree && udpFree)
        return std::nullopt;
    // If TCP failed, its table is searched, even when UDP failed too; with TCP free, only UDP can
    // be the reason for getting here.
    const auto inode = SocketInode(tcpFree ? "udp" : "tcp", address, port);
    return inode ? Holder(*inode) : "another program";
}

std::optional<PortPair> FreePorts(std::uint32_t address) {
    std::random_device seed;
    std::mt19937 draw(seed());
    std::uniform_int_distribution<std::uint32_t> candidate(kFirstCandidate, kLastCandidate);
    for (int i = 0; i < kTries; ++i) {
        const PortPair pair{candidate(draw), candidate(draw)};
        // The listen port has to be free for UDP and TCP, the control port for TCP alone.
        if (pair.listen != pair.control && !PortHolder(address, pair.listen, true) &&
            !PortHolder(address, pair.control, false))
            return pair;
    }
    return std::nullopt;
}
