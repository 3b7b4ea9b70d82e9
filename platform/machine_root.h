// The machine root that stands for %SystemRoot%. The tools take --root DIR;
// without it $SystemRoot, then $CORVANE_ROOT, then a per-user root that is made
// from the demo root on first use.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Resolves the root (absolute), creates the per-user root when that is the one
// chosen and it does not exist, and sets SystemRoot to it. Answers nothing
// (with `error` set to a one-line reason) when the root cannot be made.
std::optional<std::string> SelectMachineRoot(const std::optional<std::string>& rootArgument,
                                             std::string& error);

// Whether `root` can be opened as a machine root: a directory this process
// can read that holds the settings file. Answers false with `error` set to a
// one-line reason when it cannot.
bool CheckMachineRoot(const std::string& root, std::string& error);

// Copies the demo root into `directory`, which must be missing or empty; fills
// the TCP/IP key with this machine's host name and domain.
bool CreateMachineRoot(const std::string& directory, std::string& error);
// The same from another source tree. Nothing is left behind on failure.
bool CreateMachineRoot(const std::string& directory, const std::string& sourceDirectory,
                       std::string& error);

// The TCP/IP names of a machine: the first label of its host name, and the rest
// of it, else the domain of its resolver configuration (the last "domain" or
// "search" line, its first name); either may be empty.
struct MachineNames {
    std::string hostname;
    std::string domain;
};
MachineNames MachineNamesFrom(const std::string& hostName, const std::string& resolvConf);
// This machine's names, from gethostname and /etc/resolv.conf; nothing is
// looked up on the network.
MachineNames ThisMachineNames();

// Where ThisMachineNames looks: a host name given (nothing: gethostname) and
// the resolver file. Tests fix both; the default is the machine's.
struct MachineNameSources {
    std::optional<std::string> hostName;
    std::string resolvConf = "/etc/resolv.conf";
};
void SetMachineNameSourcesForTesting(MachineNameSources sources);

// The demo root in the data directory.
std::string DemoRootDirectory();

// The boot file of the current root.
inline constexpr const char* kBootFilePath = "%SystemRoot%/system32/drivers/etc/named.boot";

} // namespace platform
