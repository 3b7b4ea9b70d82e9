// The settings store: registry keys kept in one REGEDIT4 text file,
// %SystemRoot%/system32/config/registry.reg. Key paths and value names match
// without regard to case. A write re-reads the file under an exclusive lock,
// changes the one value and replaces the file atomically, keeping every other
// line as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kServiceKeyPath =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane";
inline constexpr const char* kTcpipKeyPath =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";

// The store file of the current machine root.
std::string SettingsFilePath();

class SettingsKey {
public:
    // Opens an existing key of the store file (default: SettingsFilePath()).
    // Answers null when the file holds no such key, or when the file cannot be
    // read or parsed.
    static std::unique_ptr<SettingsKey> Open(const std::string& keyPath,
                                             const std::string& storeFile = SettingsFilePath());
    // Opens the key, first adding it (and creating the store file) when it is
    // missing. Answers null when the file cannot be parsed or written.
    static std::unique_ptr<SettingsKey> Create(const std::string& keyPath,
                                               const std::string& storeFile = SettingsFilePath());

    // A dword value; nothing when absent or of another kind.
    std::optional<std::uint32_t> ReadDword(const std::string& name) const;
    // A string value; nothing when absent or of another kind.
    std::optional<std::string> ReadString(const std::string& name) const;
    // Answers true when the change reached the file. A string holding a line
    // end or a NUL cannot be stored and answers false.
    bool WriteDword(const std::string& name, std::uint32_t value);
    bool WriteString(const std::string& name, const std::string& value);

    // Whether a subkey exists (for example "Commands" of the service key).
    bool HasSubkey(const std::string& name) const;
    std::unique_ptr<SettingsKey> OpenSubkey(const std::string& name) const;

    const std::string& path() const { return keyPath_; }

private:
    SettingsKey(std::string keyPath, std::string storeFile);
    std::string keyPath_;
    std::string storeFile_;
};

// "Hostname" + "." + "Domain" of the TCP/IP key (a missing value counts as
// empty); empty when the key cannot be opened.
std::string TcpipHostName();

} // namespace platform
