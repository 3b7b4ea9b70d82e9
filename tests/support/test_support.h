// Fixtures shared by the test programs.
#pragma once

#include "platform/messages.h"

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Records every message box of the data core and answers it with `answer`;
// restores the previous handler when it goes.
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = platform::kAnswerOk);
    ~MessageRecorder();

    const std::vector<platform::Message>& messages() const { return messages_; }

private:
    std::vector<platform::Message> messages_;
    platform::MessageHandler previous_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// Every regular file under a directory, by path relative to it, with its bytes.
using FileTree = std::map<std::string, std::string>;
FileTree ReadTree(const std::string& root);
// Empties `root` and writes `tree` into it.
void WriteTree(const std::string& root, const FileTree& tree);

// Another process that holds the save lock of the machine root `root` (in
// any spelling) until it is stopped or goes.
class RootHeldElsewhere {
public:
    explicit RootHeldElsewhere(const std::string& root);
    ~RootHeldElsewhere() { Stop(); }
    RootHeldElsewhere(const RootHeldElsewhere&) = delete;
    RootHeldElsewhere& operator=(const RootHeldElsewhere&) = delete;
    void Stop();

private:
    int pid_ = -1;
};

// The path of the real-world zone corpus, or "" when it is absent.
std::string CorpusDirectory();
// The same for the second corpus, zones from other servers' test suites.
std::string RealCorpusDirectory();

// Runs a command line through the shell, returning its exit status and its
// standard output (standard error is left to the test log).
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult RunCommand(const std::string& commandLine);

// What BIND 9 makes of a zone file (`named-compilezone -s full`, names checked
// with `checkNames`: fail, warn or ignore): one line per record, sorted, names
// in lower case (names compare without case), the SOA serial as "SERIAL"
// (every save moves it on); empty when the server does not load it.
std::vector<std::string> ServerView(const std::string& directory, const std::string& origin,
                                    const std::string& file,
                                    const std::string& checkNames = "warn");
// Whether named-checkzone and named-compilezone are installed.
bool HaveZoneTools();

// The corvane tool under test: the one CTest names, else the build's.
std::string CorvaneTool();
// The same, quoted for a command line.
std::string CorvaneCommand();

// Moves this process, and what it runs from then on, into a network namespace
// of its own with its loopback up (and `extraAddress` on it too, when given):
// no server of another test can answer there. False when that is not allowed.
bool EnterPrivateLoopback(const char* extraAddress = nullptr);

// Ends the named that `corvane bind9` started for the machine root `root`, if
// one runs: asked to stop, then killed; a test's server never outlives it.
void StopServerOf(const std::string& root);

// Whether `program` is on the PATH, the system directories added.
bool Installed(const std::string& program);
// A loopback port free for UDP and TCP at the moment, the kernel's choice.
// It stays reserved for the rest of the process: no other call, of this or of
// another test program, answers it again, so a server started later still
// finds it free unless something outside the tests took it. 0 when none is.
int FreePort();

} // namespace testing_support
