// Replacing a file whole. The content is written to a temporary file of its
// own beside the target (created exclusively, under a unique name), flushed
// to disk, and renamed over the target, so that the target is always either
// the old file or the new one. A replaced file keeps its mode; a new one gets
// 0644, or 0600 for secrets. A symbolic link stays as it is: the file it leads
// to is the one replaced. A target that is not a regular file (a device, a
// FIFO, a socket, a directory) is never replaced.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class FileMode { Public, Secret };

struct WriteResult {
    bool ok = false;
    int error = 0;             // errno of the failed step
    bool createFailed = false; // the temporary file could not be created
    bool notRegular = false;   // the target is not a regular file: refused
};

// Writes `content` to a temporary file named after `tempPath` (its file name
// with a unique part added; empty: after the target), then renames it onto
// `target`. On any failure the temporary file is removed and the target is
// untouched. A secret is always written 0600, even over a file that allowed
// more.
WriteResult WriteFileAtomically(const std::string& target, const std::string& tempPath,
                                std::string_view content, FileMode mode = FileMode::Public);

// A file's content handed over in pieces, in order: each call answers the next
// piece, valid until the next call, or nothing after the last. A large file is
// written as it is made, without being built whole first.
using ContentPieces = std::function<std::optional<std::string_view>()>;

// As above, with the content in pieces. A piece that throws leaves the target
// untouched and no temporary file; the exception goes on to the caller. The
// file is readable by no one whose read bit (of 0444) `readBits` lacks.
WriteResult WriteFileAtomically(const std::string& target, const std::string& tempPath,
                                const ContentPieces& pieces, FileMode mode = FileMode::Public,
                                unsigned readBits = 0444);

// As WriteFileAtomically, but the new file is linked in beside a target that
// does not exist: one that exists, or appears meanwhile, is never replaced, and
// the write fails with EEXIST. Its temporary file has a fresh unique name.
WriteResult CreateFileAtomically(const std::string& target, std::string_view content);

// How the writes made while an undo lives put their files in place.
enum class Replacement {
    Immediate, // each write flushes its file and renames it over the target
    Deferred,  // each write only writes and closes its file; Commit does the rest
};

// What a Commit did: on failure, the errno and the target of the step that
// failed (for the flush, the last file written).
struct CommitResult {
    bool ok = false;
    int error = 0;
    std::string target;
};

// The bookkeeping of an UndoFileChanges, known only to the writes above.
class UndoNotes;

// While one lives, the writes above on its thread note what each file they
// replace or create held before. Unless kept, it puts every such file back
// when it goes (one that was created is removed), so that a save of several
// files that fails part way leaves each as it was. A kept one passes its
// notes to the one it lives inside, if any.
//
// A deferring one holds every target at its old version until Commit, which
// flushes all the written files at once, then renames each over its target in
// the order written, then syncs each directory once: many files cost one
// flush, and a crash still leaves each file whole, old or new. The innermost
// one decides how a write ends.
class UndoFileChanges {
public:
    explicit UndoFileChanges(Replacement replacement = Replacement::Immediate);
    ~UndoFileChanges();
    UndoFileChanges(const UndoFileChanges&) = delete;
    UndoFileChanges& operator=(const UndoFileChanges&) = delete;

    void Keep();
    // Of a deferring one: puts the written files in place and keeps them. On
    // failure the files renamed so far are put back when it goes, and the
    // others never replace their targets.
    CommitResult Commit();

private:
    std::unique_ptr<UndoNotes> notes_;
};

// A fault-injection seam for tests: the n-th operation of a kind (counted from
// 1 across all atomic writes since the last reset) fails with `error`. The
// final link of CreateFileAtomically counts as its rename.
enum class FileOperation { Create, Write, Flush, Close, Rename };
void FailFileOperationForTesting(FileOperation operation, int nth, int error);
void ResetFileFaultsForTesting();
// How many operations of a kind ran since the last reset (to enumerate faults).
int CountFileOperationsForTesting(FileOperation operation);

} // namespace platform
