// Fixtures shared by the test programs.
#pragma once

#include "platform/messages.h"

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

// The path of the real-world zone corpus, or "" when it is absent.
std::string CorpusDirectory();

// Runs a command line through the shell, returning its exit status and its
// standard output (standard error is left to the test log).
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult RunCommand(const std::string& commandLine);

} // namespace testing_support
