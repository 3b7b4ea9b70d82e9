#include "test_support.h"

#include "platform/file_read.h"
#include "platform/save_lock.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

MessageRecorder::MessageRecorder(int answer) {
    previous_ = platform::SetMessageHandler([this, answer](const platform::Message& message) {
        messages_.push_back(message);
        return answer;
    });
}

MessageRecorder::~MessageRecorder() {
    platform::SetMessageHandler(previous_);
}

std::string ReadFile(const std::string& path) {
    return platform::ReadWholeFile(path).value_or("");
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
    if (pid_ == 0) {
        ::setenv("SystemRoot", root.c_str(), 1);
        const platform::SaveLock lock;
        const char held = lock.held() ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    const bool told = ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    if (!told || held != '1')
        throw std::runtime_error("the other process could not take the lock of " + root);
}

void RootHeldElsewhere::Stop() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string CorpusDirectory() {
    const std::string directory = CORVANE_CORPUS_DIR "/zones";
    return std::filesystem::is_directory(directory) ? directory : std::string();
}

CommandResult RunCommand(const std::string& commandLine) {
    CommandResult result;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    std::size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, count);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

FileTree ReadTree(const std::string& root) {
    FileTree tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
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

bool Installed(const std::string& program) {
    return RunCommand("PATH=\"$PATH:/usr/sbin:/sbin\" command -v " + program + " >/dev/null")
               .status == 0;
}

int FreePort() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool bound =
            ::bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(tcp, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        const bool free =
            bound && ::bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(udp);
        ::close(tcp);
        if (free)
            return ntohs(address.sin_port);
    }
    return 0;
}

} // namespace testing_support
