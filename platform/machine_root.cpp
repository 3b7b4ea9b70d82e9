#include "platform/machine_root.h"

#include "platform/environment.h"
#include "platform/settings_store.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> NonEmptyEnvironment(const std::string& name) {
    std::optional<std::string> value = GetEnvironment(name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

std::string WithoutTrailingDot(std::string name) {
    while (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    return name;
}

std::string ResolverDomain(const std::string& resolvConf) {
    std::istringstream lines(resolvConf);
    std::string line;
    std::string domain;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword;
        std::string first;
        // The keywords exclude each other; the last one given counts.
        if (words >> keyword >> first && (keyword == "domain" || keyword == "search")) {
            domain = first;
        }
    }
    return WithoutTrailingDot(domain);
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The per-user root, ${XDG_DATA_HOME:-$HOME/.local/share}/corvane.
std::optional<std::string> PerUserRoot(std::string& error) {
    if (const auto data = NonEmptyEnvironment("XDG_DATA_HOME")) {
        return *data + "/corvane";
    }
    if (const auto home = NonEmptyEnvironment("HOME")) {
        return *home + "/.local/share/corvane";
    }
    error = "No machine root: give --root DIR, or set SystemRoot, CORVANE_ROOT or HOME";
    return std::nullopt;
}

std::string Absolute(const std::string& path) {
    std::error_code ignored;
    std::string absolute = fs::absolute(path, ignored).lexically_normal().string();
    if (absolute.size() > 1 && absolute.back() == '/') {
        absolute.pop_back();
    }
    return absolute;
}

bool IsMissingOrEmptyDirectory(const std::string& directory) {
    std::error_code ignored;
    return !fs::exists(directory, ignored) ||
           (fs::is_directory(directory, ignored) && fs::is_empty(directory, ignored));
}

// Takes away what a failed creation made, leaving the directory as it was.
void Undo(const std::string& directory, bool existed) {
    std::error_code ignored;
    if (!existed) {
        fs::remove_all(directory, ignored);
        return;
    }
    for (const auto& entry : fs::directory_iterator(directory, ignored)) {
        fs::remove_all(entry.path(), ignored);
    }
}

bool WriteMachineNames(const std::string& directory) {
    const std::string config = directory + "/system32/config";
    std::error_code ignored;
    fs::create_directories(config, ignored);
    const std::unique_ptr<SettingsKey> key =
        SettingsKey::Create(kTcpipKeyPath, config + "/registry.reg");
    const MachineNames names = ThisMachineNames();
    return key && key->WriteString("Hostname", names.hostname) &&
           key->WriteString("Domain", names.domain);
}

} // namespace

std::string DemoRootDirectory() {
    return CORVANE_DATA_DIR "/demo-root";
}

MachineNames MachineNamesFrom(const std::string& hostName, const std::string& resolvConf) {
    const std::string name = WithoutTrailingDot(hostName);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) {
        return {name.substr(0, dot), name.substr(dot + 1)};
    }
    return {name, ResolverDomain(resolvConf)};
}

MachineNames ThisMachineNames() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        name[0] = '\0';
    }
    return MachineNamesFrom(name, ReadText("/etc/resolv.conf"));
}

bool CreateMachineRoot(const std::string& directory, std::string& error) {
    return CreateMachineRoot(directory, DemoRootDirectory(), error);
}

bool CreateMachineRoot(const std::string& directory, const std::string& sourceDirectory,
                       std::string& error) {
    std::error_code failure;
    if (!fs::is_directory(sourceDirectory, failure)) {
        error = "The demo root " + sourceDirectory + " is missing";
        return false;
    }
    if (!IsMissingOrEmptyDirectory(directory)) {
        error = "Cannot create the machine root in " + directory + ": not an empty directory";
        return false;
    }
    const bool existed = fs::exists(directory, failure);
    fs::create_directories(directory, failure);
    if (!failure) {
        fs::copy(sourceDirectory, directory, fs::copy_options::recursive, failure);
    }
    if (failure) {
        Undo(directory, existed);
        error = "Cannot create the machine root in " + directory + ": " + failure.message();
        return false;
    }
    if (!WriteMachineNames(directory)) {
        Undo(directory, existed);
        error = "Cannot write the host name into the machine root in " + directory;
        return false;
    }
    return true;
}

std::optional<std::string> SelectMachineRoot(const std::optional<std::string>& rootArgument,
                                             std::string& error) {
    std::optional<std::string> root = rootArgument;
    bool perUser = false;
    if (!root) {
        root = NonEmptyEnvironment("SystemRoot");
    }
    if (!root) {
        root = NonEmptyEnvironment("CORVANE_ROOT");
    }
    if (!root) {
        root = PerUserRoot(error);
        perUser = true;
    }
    if (!root) {
        return std::nullopt;
    }
    if (root->empty()) {
        error = "--root needs a directory";
        return std::nullopt;
    }
    const std::string absolute = Absolute(*root);
    if (perUser && IsMissingOrEmptyDirectory(absolute) && !CreateMachineRoot(absolute, error)) {
        return std::nullopt;
    }
    ::setenv("SystemRoot", absolute.c_str(), 1);
    return absolute;
}

} // namespace platform
