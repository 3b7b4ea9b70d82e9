// A machine root whose Corvane service is tests/scripts/fake_service.sh. The
// script's state directory has a blank in its name, so that every command line
// needs its quotes.
#pragma once

#include "test_support.h"

#include <filesystem>
#include <map>
#include <string>

namespace testing_support {

class FakeService {
public:
    // Sets SystemRoot to the new root for the life of the object.
    explicit FakeService(bool withCommands = true) : withCommands_(withCommands) {
        std::filesystem::create_directories(root() + "/system32/config");
        std::filesystem::create_directories(stateDir());
        const std::string script =
            "\"" CORVANE_SOURCE_DIR "/tests/scripts/fake_service.sh\" \"" + stateDir() + "\" ";
        commands_ = {
            {"Start", script + "start"},     {"Stop", script + "stop"},
            {"Status", script + "status"},   {"128", script + "control 128"},
            {"129", script + "control 129"}, {"134", script + "control 134"},
            {"150", script + "control 150"}, {"136", script + "debug"},
        };
        writeRegistry();
        setenv("SystemRoot", root().c_str(), 1);
    }
    ~FakeService() { unsetenv("SystemRoot"); }

    const std::string& root() const { return dir_.path(); }
    std::string stateDir() const { return dir_.file("service state"); }
    std::string eventLog() const { return root() + "/system32/config/Corvane.log"; }
    std::string registry() const { return root() + "/system32/config/registry.reg"; }
    std::string scriptCommand(const std::string& operation) const {
        return "\"" CORVANE_SOURCE_DIR "/tests/scripts/fake_service.sh\" \"" + stateDir() + "\" " +
               operation;
    }

    // A switch of the script: "refuse-start", "refuse-stop", "stay-pending".
    void set(const std::string& name) const { WriteFile(stateDir() + "/" + name, ""); }
    // How many interrogations a start or a stop takes.
    void setDelay(int statusCalls) const {
        WriteFile(stateDir() + "/delay", std::to_string(statusCalls) + "\n");
    }
    void setState(const std::string& state) const {
        WriteFile(stateDir() + "/state", state + "\n");
    }
    std::string state() const { return ReadFile(stateDir() + "/state"); }
    // Every call the script received, one line each: "debug 3 (3 words)".
    std::string calls() const { return ReadFile(stateDir() + "/calls"); }

    void setCommand(const std::string& value, const std::string& line) {
        commands_[value] = line;
        writeRegistry();
    }
    void removeCommand(const std::string& value) {
        commands_.erase(value);
        writeRegistry();
    }

private:
    static std::string Quote(const std::string& text) {
        std::string quoted = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        return quoted + "\"";
    }

    void writeRegistry() const {
        const std::string key = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane";
        std::string text =
            "REGEDIT4\n\n[" + key + "]\n\"ImagePath\"=\"/opt/corvane/bin/corvane\"\n";
        if (withCommands_) {
            text += "\n[" + key + "\\Commands]\n";
            for (const auto& [value, line] : commands_)
                text += Quote(value) + "=" + Quote(line) + "\n";
        }
        WriteFile(registry(), text);
    }

    TempDir dir_;
    bool withCommands_;
    std::map<std::string, std::string> commands_;
};

} // namespace testing_support
