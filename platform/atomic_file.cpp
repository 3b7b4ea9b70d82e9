#include "platform/atomic_file.h"

#include "platform/file_read.h"
#include "platform/file_system.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct FaultSeam {
    std::mutex mutex;
    std::array<int, 5> counts{};
    FileOperation failing = FileOperation::Create;
    int failingNth = 0; // 0: no fault armed
    int failingError = 0;
};

FaultSeam& Seam() {
    static FaultSeam seam;
    return seam;
}

// Counts one operation and answers the errno it must fail with, or 0.
int InjectedFault(FileOperation operation) {
    FaultSeam& seam = Seam();
    const std::lock_guard lock(seam.mutex);
    const int count = ++seam.counts[static_cast<std::size_t>(operation)];
    if (seam.failingNth == 0 || seam.failing != operation || seam.failingNth != count) {
        return 0;
    }
    return seam.failingError;
}

// Runs one step through the seam: answers 0 or the errno of the failure.
template <typename Step> int Run(FileOperation operation, Step step) {
    if (const int fault = InjectedFault(operation)) {
        return fault;
    }
    return step() ? 0 : errno;
}

mode_t ModeFor(const std::string& target, FileMode mode) {
    // A secret stays readable by its owner only, whatever the old file allowed.
    if (mode == FileMode::Secret) {
        return 0600;
    }
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        return status.st_mode & 07777;
    }
    return 0644;
}

// The file a write replaces: `target`, or the file its chain of symbolic
// links ends at, so that a link stays a link and its file is what changes.
// Answers nothing (errno set) when the links go round.
std::optional<std::string> FinalTarget(const std::string& target) {
    constexpr int kMostLinks = 40;
    std::string path = target;
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        std::string link(4096, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) {
            return path;
        }
        link.resize(static_cast<std::size_t>(length));
        const std::string directory = DirectoryOf(path);
        path = link.front() == '/' || directory.empty() ? link : directory + "/" + link;
    }
    errno = ELOOP;
    return std::nullopt;
}

// Opens a temporary file beside `target`, under a name of its own that no
// other writer can be using: `stem`'s file name (or "." and the target's)
// with a unique part. Answers the descriptor or -1 with errno set.
int CreateTemporary(const std::string& target, const std::string& stem, std::string& tempPath) {
    const std::string directory = DirectoryOf(target);
    const std::string& named = stem.empty() ? target : stem;
    const std::size_t slash = named.rfind('/');
    const std::string base = slash == std::string::npos ? named : named.substr(slash + 1);
    tempPath = (directory.empty() ? "." : directory) + (directory == "/" ? "" : "/") +
               (stem.empty() ? "." : "") + base + ".XXXXXX";
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        tempPath.clear();
    }
    return fd;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t written = 0;
        const int error = Run(FileOperation::Write, [&] {
            do {
                written = ::write(fd, content.data(), content.size());
            } while (written < 0 && errno == EINTR);
            return written >= 0;
        });
        if (error != 0) {
            errno = error;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes every piece in turn; false with errno set when a write fails. Unless
// the flush is left to a commit, each piece starts for the disk at once, so
// that the flush at the end has little left to wait for.
bool WritePieces(int fd, const ContentPieces& pieces, bool startWriteback) {
    off_t offset = 0;
    while (const std::optional<std::string_view> piece = pieces()) {
        if (!WriteAll(fd, *piece)) {
            return false;
        }
        // Only a hint: the flush reports any error of the data written.
        if (startWriteback && !piece->empty()) {
            ::sync_file_range(fd, offset, static_cast<off_t>(piece->size()), SYNC_FILE_RANGE_WRITE);
        }
        offset += static_cast<off_t>(piece->size());
    }
    return true;
}

// Makes renames in `directory` durable; the targets are already the new
// files, so a failure here cannot be undone and is not reported.
void SyncDirectory(const std::string& directory) {
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// What an undo noted of the files its writes change, and the renames a
// deferring one holds back until its commit.
class UndoNotes {
public:
    explicit UndoNotes(Replacement replacement);
    ~UndoNotes();
    UndoNotes(const UndoNotes&) = delete;
    UndoNotes& operator=(const UndoNotes&) = delete;

    void Keep() { keep_ = true; }
    CommitResult Commit();

    // Whether `target` was noted already.
    bool Noted(const std::string& target) const;
    // Notes what `target`, not noted yet, holds before a write changes it;
    // false (errno set) when it exists and cannot be read back.
    bool Note(const std::string& target);
    // Takes back the last note, of `target`, when its write changed nothing.
    void Forget(const std::string& target);

    bool Defers() const { return replacement_ == Replacement::Deferred; }
    // Of a deferring one, before data goes to the open file `fd`: flushing
    // will cover its file system. False (errno set) on failure.
    bool Watch(int fd);
    // Of a deferring one: `temporary` is written and closed, to replace
    // `target` at the commit (or, unless `replace`, to be linked in beside
    // it). A later write of the same target takes the earlier one's turn.
    void Defer(const std::string& temporary, const std::string& target, bool replace);

private:
    struct Change {
        std::string target;
        std::optional<std::string> before; // none: the file did not exist
    };
    struct Pending {
        std::string temporary;
        std::string target;
        bool replace = true;
    };
    CommitResult CommitPending();
    void DropPending();
    void Add(Change change);

    std::vector<Change> changes_;
    std::unordered_set<std::string> noted_; // the targets of changes_
    std::vector<Pending> pending_;
    std::unordered_map<std::string, std::size_t> pendingIndex_; // by target
    // One descriptor on each file system written to, opened before any data
    // reached it, so that flushing it reports every write error since.
    std::vector<std::pair<dev_t, int>> fileSystems_;
    UndoNotes* outer_;
    Replacement replacement_;
    bool keep_ = false;
};

namespace {

thread_local UndoNotes* t_undo = nullptr;

WriteResult Failed(int error, bool createFailed = false) {
    return WriteResult{false, error, createFailed};
}

// Puts the finished temporary file in the target's place: over it, or only
// where there is none (a link, then the temporary name goes).
bool TakeName(const std::string& temporary, const std::string& target, bool replace) {
    if (replace) {
        return ::rename(temporary.c_str(), target.c_str()) == 0;
    }
    if (::link(temporary.c_str(), target.c_str()) != 0) {
        return false;
    }
    ::unlink(temporary.c_str());
    return true;
}

// Renames a finished temporary file into place, noting in `undo`, if any,
// what the target held. Answers 0, or the errno with the temporary removed.
int Replace(UndoNotes* undo, const std::string& temporary, const std::string& target,
            bool replace) {
    if (undo != nullptr && undo->Noted(target)) {
        undo = nullptr;
    }
    int error = undo != nullptr && !undo->Note(target) ? errno : 0;
    if (error == 0) {
        error = Run(FileOperation::Rename, [&] { return TakeName(temporary, target, replace); });
        if (error != 0 && undo != nullptr) {
            undo->Forget(target);
        }
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
    }
    return error;
}

WriteResult Write(const std::string& given, const std::string& tempPath,
                  const ContentPieces& pieces, FileMode mode, bool replace, unsigned readBits) {
    // A new file is linked in where the name is free: a link there is no
    // free name, and is never followed.
    const std::optional<std::string> resolved = replace ? FinalTarget(given) : given;
    if (!resolved) {
        return Failed(errno);
    }
    const std::string& target = *resolved;
    struct stat status {};
    if (::lstat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !(S_ISLNK(status.st_mode) && !replace)) {
        WriteResult refused = Failed(S_ISDIR(status.st_mode) ? EISDIR : kNotRegularFile);
        refused.notRegular = true;
        return refused;
    }
    std::string temporary;
    int fd = -1;
    if (const int error = Run(FileOperation::Create, [&] {
            fd = CreateTemporary(target, tempPath, temporary);
            return fd >= 0;
        })) {
        return Failed(error, true);
    }
    const auto abandon = [&](int error) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        return Failed(error);
    };
    UndoNotes* const undo = t_undo;
    const bool deferred = undo != nullptr && undo->Defers();
    if (::fchmod(fd, ModeFor(target, mode) & ~(0444 & ~readBits)) != 0 ||
        (deferred && !undo->Watch(fd))) {
        return abandon(errno);
    }
    bool written = false;
    try {
        written = WritePieces(fd, pieces, !deferred);
    } catch (...) {
        abandon(0);
        throw;
    }
    if (!written) {
        return abandon(errno);
    }
    if (const int error =
            deferred ? 0 : Run(FileOperation::Flush, [&] { return ::fsync(fd) == 0; })) {
        return abandon(error);
    }
    const int closing = fd;
    fd = -1;
    bool closed = false;
    if (const int error = Run(FileOperation::Close, [&] {
            closed = true;
            return ::close(closing) == 0;
        })) {
        if (!closed) {
            ::close(closing);
        }
        return abandon(error);
    }
    if (deferred) {
        undo->Defer(temporary, target, replace);
        return WriteResult{true, 0, false};
    }
    if (const int error = Replace(undo, temporary, target, replace)) {
        return Failed(error);
    }
    SyncDirectory(DirectoryOf(target));
    return WriteResult{true, 0, false};
}

// The whole content as one piece.
ContentPieces OnePiece(std::string_view content) {
    return [content, given = false]() mutable -> std::optional<std::string_view> {
        if (given) {
            return std::nullopt;
        }
        given = true;
        return content;
    };
}

} // namespace

WriteResult WriteFileAtomically(const std::string& target, const std::string& tempPath,
                                std::string_view content, FileMode mode) {
    return Write(target, tempPath, OnePiece(content), mode, true, 0444);
}

WriteResult WriteFileAtomically(const std::string& target, const std::string& tempPath,
                                const ContentPieces& pieces, FileMode mode, unsigned readBits) {
    return Write(target, tempPath, pieces, mode, true, readBits);
}

WriteResult CreateFileAtomically(const std::string& target, std::string_view content) {
    return Write(target, "", OnePiece(content), FileMode::Public, false, 0444);
}

UndoFileChanges::UndoFileChanges(Replacement replacement)
    : notes_(std::make_unique<UndoNotes>(replacement)) {}

UndoFileChanges::~UndoFileChanges() = default;

void UndoFileChanges::Keep() {
    notes_->Keep();
}

CommitResult UndoFileChanges::Commit() {
    return notes_->Commit();
}

UndoNotes::UndoNotes(Replacement replacement) : outer_(t_undo), replacement_(replacement) {
    t_undo = this;
}

UndoNotes::~UndoNotes() {
    DropPending();
    if (keep_) {
        t_undo = outer_;
        for (Change& change : changes_) {
            if (outer_ != nullptr && !outer_->Noted(change.target)) {
                outer_->Add(std::move(change));
            }
        }
        return;
    }
    // Putting back is no change to note.
    t_undo = nullptr;
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
        if (change->before) {
            WriteFileAtomically(change->target, "", *change->before);
        } else {
            ::unlink(change->target.c_str());
        }
    }
    t_undo = outer_;
}

CommitResult UndoNotes::Commit() {
    const CommitResult result = CommitPending();
    DropPending();
    if (result.ok) {
        Keep();
    }
    return result;
}

CommitResult UndoNotes::CommitPending() {
    if (pending_.empty()) {
        return {true, 0, {}};
    }
    // Every file's data is on disk before any file takes its name: one flush
    // of each file system costs far less than one per file.
    for (const auto& fileSystem : fileSystems_) {
        if (const int error =
                Run(FileOperation::Flush, [&] { return ::syncfs(fileSystem.second) == 0; })) {
            return {false, error, pending_.back().target};
        }
    }
    std::vector<std::string> directories;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const Pending& file = pending_[i];
        if (const int error = Replace(this, file.temporary, file.target, file.replace)) {
            CommitResult failed{false, error, file.target};
            // These are in place or gone; the rest are still temporaries.
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i + 1));
            return failed;
        }
        std::string directory = DirectoryOf(file.target);
        if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
            directories.push_back(std::move(directory));
        }
    }
    pending_.clear();
    for (const std::string& directory : directories) {
        SyncDirectory(directory);
    }
    return {true, 0, {}};
}

bool UndoNotes::Watch(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return false;
    }
    for (const auto& fileSystem : fileSystems_) {
        if (fileSystem.first == status.st_dev) {
            return true;
        }
    }
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return false;
    }
    fileSystems_.emplace_back(status.st_dev, copy);
    return true;
}

namespace {

// How a path is known here: "./a.db" and "a.db" name one file, which one
// save must replace once.
std::string SameFileKey(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

} // namespace

void UndoNotes::Defer(const std::string& temporary, const std::string& target, bool replace) {
    const auto [found, added] = pendingIndex_.try_emplace(SameFileKey(target), pending_.size());
    if (added) {
        pending_.push_back({temporary, target, replace});
        return;
    }
    Pending& earlier = pending_[found->second];
    if (SameFileKey(earlier.temporary) != SameFileKey(temporary)) {
        ::unlink(earlier.temporary.c_str());
    }
    earlier = {temporary, target, replace};
}

// The temporary files not committed go, and with them the descriptors kept
// for flushing.
void UndoNotes::DropPending() {
    for (const Pending& file : pending_) {
        ::unlink(file.temporary.c_str());
    }
    pending_.clear();
    pendingIndex_.clear();
    for (const auto& fileSystem : fileSystems_) {
        ::close(fileSystem.second);
    }
    fileSystems_.clear();
}

bool UndoNotes::Noted(const std::string& target) const {
    return noted_.count(SameFileKey(target)) != 0;
}

void UndoNotes::Add(Change change) {
    noted_.insert(SameFileKey(change.target));
    changes_.push_back(std::move(change));
}

bool UndoNotes::Note(const std::string& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            return false;
        }
        Add({target, std::nullopt});
        return true;
    }
    std::optional<std::string> before = ReadWholeFile(target);
    if (!before) {
        return false;
    }
    Add({target, std::move(before)});
    return true;
}

void UndoNotes::Forget(const std::string& target) {
    if (!changes_.empty() && changes_.back().target == target) {
        noted_.erase(SameFileKey(target));
        changes_.pop_back();
    }
}

void FailFileOperationForTesting(FileOperation operation, int nth, int error) {
    FaultSeam& seam = Seam();
    const std::lock_guard lock(seam.mutex);
    seam.failing = operation;
    seam.failingNth = nth;
    seam.failingError = error;
}

void ResetFileFaultsForTesting() {
    FaultSeam& seam = Seam();
    const std::lock_guard lock(seam.mutex);
    seam.counts = {};
    seam.failingNth = 0;
}

int CountFileOperationsForTesting(FileOperation operation) {
    FaultSeam& seam = Seam();
    const std::lock_guard lock(seam.mutex);
    return seam.counts[static_cast<std::size_t>(operation)];
}

} // namespace platform
