#include "platform/settings_store.h"

#include "platform/atomic_file.h"
#include "platform/environment.h"
#include "platform/file_read.h"
#include "platform/save_lock.h"
#include "platform/settings_file.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Far more than any settings file holds; a link to an endless file stops here.
constexpr std::size_t kLargestStore = std::size_t{64} << 20;

// The parsed store; an absent file is an empty one. A FIFO, a device or a
// file of /proc is no store.
std::optional<SettingsFile> LoadStore(const std::string& storeFile) {
    const std::optional<std::string> content = ReadWholeFile(storeFile, kLargestStore);
    if (!content) {
        return errno == ENOENT ? SettingsFile::Parse("") : std::nullopt;
    }
    return SettingsFile::Parse(*content);
}

// Opens the store file and locks it, making sure the lock is on the file the
// path names now: a writer that held the lock may have renamed a new file in.
int OpenLocked(const std::string& storeFile, bool create) {
    for (;;) {
        int fd = OpenRegularFile(storeFile);
        if (fd < 0 && errno == ENOENT && create) {
            fd = ::open(storeFile.c_str(), O_RDONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0644);
            if (fd < 0 && errno == EEXIST) {
                continue;
            }
            // A new store is readable by all, whatever the umask; the
            // replacement keeps this mode.
            if (fd >= 0 && ::fchmod(fd, 0644) != 0) {
                ::close(fd);
                return -1;
            }
        }
        if (fd < 0) {
            return -1;
        }
        int locked = 0;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat opened {};
        struct stat named {};
        if (locked == 0 && ::fstat(fd, &opened) == 0 && ::stat(storeFile.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            return fd;
        }
        ::close(fd);
        if (locked != 0) {
            return -1;
        }
    }
}

// Re-reads the store under its lock, applies `change` and replaces the file.
// A file that cannot be parsed is left as it is. A save of the root holds
// off settings writes until it ends.
bool UpdateStore(const std::string& storeFile, bool create,
                 const std::function<bool(SettingsFile&)>& change) {
    const SaveLock save;
    if (!save.held()) {
        return false;
    }
    const int fd = OpenLocked(storeFile, create);
    if (fd < 0) {
        return false;
    }
    const std::optional<std::string> content = ReadWholeFile(fd, kLargestStore);
    std::optional<SettingsFile> file =
        content ? SettingsFile::Parse(*content) : std::optional<SettingsFile>();
    const bool written =
        file && change(*file) && WriteFileAtomically(storeFile, "", file->Text()).ok;
    ::close(fd);
    return written;
}

} // namespace

std::string SettingsFilePath() {
    return *ExpandEnvironment("%SystemRoot%/system32/config/registry.reg");
}

SettingsKey::SettingsKey(std::string keyPath, std::string storeFile)
    : keyPath_(std::move(keyPath)), storeFile_(std::move(storeFile)) {}

std::unique_ptr<SettingsKey> SettingsKey::Open(const std::string& keyPath,
                                               const std::string& storeFile) {
    const std::optional<SettingsFile> file = LoadStore(storeFile);
    if (!file || !file->HasKey(keyPath)) {
        return nullptr;
    }
    return std::unique_ptr<SettingsKey>(new SettingsKey(keyPath, storeFile));
}

std::unique_ptr<SettingsKey> SettingsKey::Create(const std::string& keyPath,
                                                 const std::string& storeFile) {
    if (std::unique_ptr<SettingsKey> key = Open(keyPath, storeFile)) {
        return key;
    }
    const bool made = UpdateStore(storeFile, true, [&](SettingsFile& file) {
        file.AddKey(keyPath);
        return true;
    });
    return made ? Open(keyPath, storeFile) : nullptr;
}

std::optional<std::uint32_t> SettingsKey::ReadDword(const std::string& name) const {
    const std::optional<SettingsFile> file = LoadStore(storeFile_);
    const SettingsLine* value = file ? file->FindValue(keyPath_, name) : nullptr;
    return value != nullptr ? value->dword : std::nullopt;
}

std::optional<std::string> SettingsKey::ReadString(const std::string& name) const {
    const std::optional<SettingsFile> file = LoadStore(storeFile_);
    const SettingsLine* value = file ? file->FindValue(keyPath_, name) : nullptr;
    return value != nullptr ? value->string : std::nullopt;
}

bool SettingsKey::WriteDword(const std::string& name, std::uint32_t value) {
    return UpdateStore(storeFile_, false, [&](SettingsFile& file) {
        return file.SetValue(keyPath_, name, DwordValueText(value));
    });
}

bool SettingsKey::WriteString(const std::string& name, const std::string& value) {
    const std::optional<std::string> text = StringValueText(value);
    if (!text) {
        return false;
    }
    return UpdateStore(storeFile_, false,
                       [&](SettingsFile& file) { return file.SetValue(keyPath_, name, *text); });
}

bool SettingsKey::HasSubkey(const std::string& name) const {
    const std::optional<SettingsFile> file = LoadStore(storeFile_);
    return file && file->HasKey(keyPath_ + "\\" + name);
}

std::unique_ptr<SettingsKey> SettingsKey::OpenSubkey(const std::string& name) const {
    return Open(keyPath_ + "\\" + name, storeFile_);
}

std::string TcpipHostName() {
    const std::unique_ptr<SettingsKey> key = SettingsKey::Open(kTcpipKeyPath);
    if (!key) {
        return {};
    }
    return key->ReadString("Hostname").value_or("") + "." + key->ReadString("Domain").value_or("");
}

} // namespace platform
