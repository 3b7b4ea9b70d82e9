/*
 * Settles which directory the process uses as its root and exports it, building the per-user one
 * from a template tree when it is not there yet. SelectMachineRoot tries the candidates in turn
 * and hands the per-user one to CreateMachineRoot. That copies the tree, fills the tool path into
 * the copied settings as plain text, then writes the machine's names through SettingsKey, and
 * takes the copy away again if a step fails. CheckMachineRoot stands apart: it inspects a root and
 * changes nothing.
 */
#include "platform/machine_root.h"

#include "platform/atomic_file.h"
#include "platform/data_directory.h"
#include "platform/environment.h"
#include "platform/file_read.h"
#include "platform/settings_store.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

namespace {

// An exported but empty variable counts as unset. Otherwise SelectMachineRoot would stop at an
// empty SystemRoot with the message about --root instead of going on to CORVANE_ROOT.
std::optional<std::string> NonEmptyEnvironment(const std::string& name) {
    std::optional<std::string> value = GetEnvironment(name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

// Without this, MachineNamesFrom would take the dot of "host." for the start of a domain, answer
// an empty one and not consult the resolver text.
std::string WithoutTrailingDot(std::string name) {
    while (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    return name;
}

// Takes the text of the file, not its path. "search a.example b.example" gives "a.example"; a
// keyword with no name after it fails the extraction and leaves the domain found so far.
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

// An unreadable file and an empty one look the same to callers, so a missing resolver file just
// means no domain.
std::string ReadText(const std::string& path) {
    return ReadWholeFile(path).value_or("");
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

// The path is normalised as text: it need not exist and symbolic links stay unresolved.
// "/srv/x/../root/" becomes "/srv/root"; the size test keeps "/" from becoming empty.
std::string Absolute(const std::string& path) {
    std::error_code ignored;
    std::string absolute = fs::absolute(path, ignored).lexically_normal().string();
    if (absolute.size() > 1 && absolute.back() == '/') {
        absolute.pop_back();
    }
    return absolute;
}

// A regular file in the directory's place is neither missing nor an empty directory, so it gives
// false and CreateMachineRoot refuses it.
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
    // CreateMachineRoot accepted an existing directory just because it was empty, so what is in it
    // now came from the copy and may go.
    for (const auto& entry : fs::directory_iterator(directory, ignored)) {
        fs::remove_all(entry.path(), ignored);
    }
}

bool WriteMachineNames(const std::string& directory) {
    const std::string config = directory + "/system32/config";
    // An error here needs no test of its own: without the directory the settings cannot be
    // written, and the result below reports that.
    std::error_code ignored;
    fs::create_directories(config, ignored);
    const std::unique_ptr<SettingsKey> key =
        SettingsKey::Create(kTcpipKeyPath, config + "/registry.reg");
    const MachineNames names = ThisMachineNames();
    return key && key->WriteString("Hostname", names.hostname) &&
           key->WriteString("Domain", names.domain);
}

// The corvane tool, which the service's commands of the demo root run: the
// running program when it is the tool, else the tool beside it or one
// directory up (the panel host of a build tree). Nothing when there is none.
std::optional<std::string> CorvaneToolPath() {
    std::error_code failure;
    // The link names the running executable whatever argv[0] or PATH said.
    const fs::path self = fs::read_symlink("/proc/self/exe", failure);
    if (failure)
        return std::nullopt;
    if (self.filename() == "corvane")
        return self.string();
    // For /build/panels/host this tries /build/panels/corvane, then /build/corvane. The
    // regular-file test passes over a directory of that name.
    for (const fs::path& candidate :
         {self.parent_path() / "corvane", self.parent_path().parent_path() / "corvane"}) {
        if (fs::is_regular_file(candidate, failure) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.lexically_normal().string();
    }
    return std::nullopt;
}

// The demo root's settings name the tool as @CORVANE@, inside the double
// quotes of a command line. A path that a command line cannot hold (one with
// a double quote) leaves the placeholder, so that the commands fail instead of
// running something else.
bool WriteToolPath(const std::string& directory) {
    const std::string file = directory + "/system32/config/registry.reg";
    std::string text = ReadText(file);
    const std::string placeholder = "@CORVANE@";
    const auto tool = CorvaneToolPath();
    // None of these cases is a failure: the answer true lets the creation of the root go on with
    // the settings as copied.
    if (text.find(placeholder) == std::string::npos || !tool ||
        tool->find('"') != std::string::npos)
        return true;
    // The path lands inside quoted text where a backslash escapes the next character, so each one
    // is doubled.
    std::string escaped;
    for (const char c : *tool) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    // The search resumes behind the inserted path. Starting again from the beginning would never
    // end if the path itself contained the placeholder.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + escaped.size()))
        text.replace(at, placeholder.size(), escaped);
    return WriteFileAtomically(file, "", text).ok;
}

} // namespace

namespace {
MachineNameSources g_nameSources;
} // namespace

std::string DemoRootDirectory() {
    return DataDirectory() + "/demo-root";
}

// The tests run from the existence of the root to the readability of its settings, so the message
// names the first obstacle. On success `error` is left as it was.
bool CheckMachineRoot(const std::string& root, std::string& error) {
    const std::string settings = root + "/system32/config/registry.reg";
    std::error_code failure;
    if (!fs::exists(root, failure))
        error = "the machine root " + root + " does not exist";
    else if (!fs::is_directory(root, failure))
        error = "the machine root " + root + " is not a directory";
    else if (::access(root.c_str(), R_OK | X_OK) != 0)
        error = "cannot read the machine root " + root + ": " + std::strerror(errno);
    else if (!fs::is_regular_file(settings, failure))
        error = root + " is not a machine root: it has no system32/config/registry.reg";
    else if (::access(settings.c_str(), R_OK) != 0)
        error = "cannot read " + settings + ": " + std::strerror(errno);
    else
        return true;
    return false;
}

// "ns1.example.com." gives "ns1" and "example.com"; plain "ns1" gives "ns1" and the domain found
// in `resolvConf`, which is the file's text.
MachineNames MachineNamesFrom(const std::string& hostName, const std::string& resolvConf) {
    const std::string name = WithoutTrailingDot(hostName);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) {
        return {name.substr(0, dot), name.substr(dot + 1)};
    }
    return {name, ResolverDomain(resolvConf)};
}

MachineNames ThisMachineNames() {
    const MachineNameSources& sources = g_nameSources;
    // The buffer starts as zeros and at most 255 characters are written, so it stays terminated
    // even if a long host name is cut.
    char name[256] = {};
    if (sources.hostName)
        sources.hostName->copy(name, sizeof name - 1);
    else if (::gethostname(name, sizeof name - 1) != 0)
        name[0] = '\0';
    return MachineNamesFrom(name, ReadText(sources.resolvConf));
}

void SetMachineNameSourcesForTesting(MachineNameSources sources) {
    g_nameSources = std::move(sources);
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
    // Must be noted before the directory is created: it tells Undo whether to remove the directory
    // itself or just what is in it.
    const bool existed = fs::exists(directory, failure);
    fs::create_directories(directory, failure);
    // Copying after a failed creation would overwrite `failure` and with it the reason to report.
    if (!failure) {
        fs::copy(sourceDirectory, directory, fs::copy_options::recursive, failure);
    }
    if (failure) {
        Undo(directory, existed);
        error = "Cannot create the machine root in " + directory + ": " + failure.message();
        return false;
    }
    if (!WriteToolPath(directory) || !WriteMachineNames(directory)) {
        Undo(directory, existed);
        error = "Cannot write the settings of the machine root in " + directory;
        return false;
    }
    return true;
}

std::optional<std::string> SelectMachineRoot(const std::optional<std::string>& rootArgument,
                                             std::string& error) {
    // An argument that is given but empty is kept, to be refused below, rather than replaced by a
    // value from the environment.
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
    // Made absolute before it is exported, so that a later change of the current directory does
    // not alter what SystemRoot names.
    const std::string absolute = Absolute(*root);
    // A root named by the argument or a variable is not created or checked here. A per-user root
    // that already has something in it is used as it is.
    if (perUser && IsMissingOrEmptyDirectory(absolute) && !CreateMachineRoot(absolute, error)) {
        return std::nullopt;
    }
    ::setenv("SystemRoot", absolute.c_str(), 1);
    return absolute;
}

} // namespace platform
