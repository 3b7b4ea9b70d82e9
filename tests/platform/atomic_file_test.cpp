#include "fault_points.h"
#include "platform/atomic_file.h"
#include "test_support.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::FileMode;
using platform::FileOperation;
using platform::WriteFileAtomically;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::vector<std::string> Entries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetFileFaultsForTesting(); }
    void TearDown() override { platform::ResetFileFaultsForTesting(); }
    TempDir dir;
};

// Whatever the umask: readable by all, writable by the owner only.
TEST_F(AtomicFile, WritesANewFileReadableByAll) {
    for (const mode_t mask : {077, 000}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        std::filesystem::remove(dir.file("named.boot"));
        const mode_t oldMask = ::umask(mask);
        const auto result =
            WriteFileAtomically(dir.file("named.boot"), dir.file("named.tmp"), "new\n");
        ::umask(oldMask);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(ReadFile(dir.file("named.boot")), "new\n");
        EXPECT_EQ(ModeOf(dir.file("named.boot")), 0644u);
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"named.boot"});
    }
}

TEST_F(AtomicFile, ReplacedFileKeepsItsMode) {
    WriteFile(dir.file("zone.dns"), "old");
    ASSERT_EQ(::chmod(dir.file("zone.dns").c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(dir.file("zone.dns"), "", "new").ok);
    EXPECT_EQ(ReadFile(dir.file("zone.dns")), "new");
    EXPECT_EQ(ModeOf(dir.file("zone.dns")), 0640u);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"zone.dns"});
}

TEST_F(AtomicFile, SecretsAreReadableByTheirOwnerOnly) {
    const mode_t oldMask = ::umask(000);
    const bool written = WriteFileAtomically(dir.file("new.key"), "", "k", FileMode::Secret).ok;
    ::umask(oldMask);
    ASSERT_TRUE(written);
    EXPECT_EQ(ModeOf(dir.file("new.key")), 0600u);
    WriteFile(dir.file("old.key"), "k");
    ASSERT_EQ(::chmod(dir.file("old.key").c_str(), 0644), 0);
    ASSERT_TRUE(WriteFileAtomically(dir.file("old.key"), "", "k2", FileMode::Secret).ok);
    EXPECT_EQ(ModeOf(dir.file("old.key")), 0600u);
}

// Pieces handed over one after another make the file, in order; a write that
// fails part way, or a piece that throws, leaves the old file and no other.
TEST_F(AtomicFile, ContentInPiecesIsWrittenInOrderOrNotAtAll) {
    const std::vector<std::string> pieces = {"first\n", "", std::string(100000, 'x'), "last\n"};
    const auto source = [&pieces, index = std::size_t{0}]() mutable {
        return index < pieces.size() ? std::optional<std::string_view>(pieces[index++])
                                     : std::nullopt;
    };
    WriteFile(dir.file("zone.dns"), "old");
    ASSERT_TRUE(WriteFileAtomically(dir.file("zone.dns"), "", source).ok);
    EXPECT_EQ(ReadFile(dir.file("zone.dns")), "first\n" + std::string(100000, 'x') + "last\n");
    const int writes = platform::CountFileOperationsForTesting(FileOperation::Write);
    EXPECT_GE(writes, 3);

    WriteFile(dir.file("zone.dns"), "old");
    platform::ResetFileFaultsForTesting();
    platform::FailFileOperationForTesting(FileOperation::Write, writes, EIO);
    EXPECT_EQ(WriteFileAtomically(dir.file("zone.dns"), "", source).error, EIO);
    EXPECT_EQ(ReadFile(dir.file("zone.dns")), "old");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"zone.dns"});

    const auto throwing = [given = false]() mutable -> std::optional<std::string_view> {
        if (given)
            throw std::bad_alloc();
        given = true;
        return "begun\n";
    };
    EXPECT_THROW(WriteFileAtomically(dir.file("zone.dns"), "", throwing), std::bad_alloc);
    EXPECT_EQ(ReadFile(dir.file("zone.dns")), "old");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"zone.dns"});
}

// A created file never takes the place of one that exists; every fault on
// the way leaves nothing behind.
TEST_F(AtomicFile, CreatedFilesNeverReplaceOneThatExists) {
    const mode_t oldMask = ::umask(077);
    const auto created = platform::CreateFileAtomically(dir.file("named.root"), "hints\n");
    ::umask(oldMask);
    ASSERT_TRUE(created.ok) << created.error;
    EXPECT_EQ(ReadFile(dir.file("named.root")), "hints\n");
    EXPECT_EQ(ModeOf(dir.file("named.root")), 0644u);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"named.root"});

    const auto again = platform::CreateFileAtomically(dir.file("named.root"), "other\n");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, EEXIST);
    EXPECT_EQ(ReadFile(dir.file("named.root")), "hints\n");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"named.root"});

    for (const auto operation : {FileOperation::Create, FileOperation::Write, FileOperation::Flush,
                                 FileOperation::Close, FileOperation::Rename}) {
        platform::ResetFileFaultsForTesting();
        platform::FailFileOperationForTesting(operation, 1, ENOSPC);
        EXPECT_EQ(platform::CreateFileAtomically(dir.file("new"), "x").error, ENOSPC);
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"named.root"});
    }
}

// Unless kept, the writes made while an undo lives are put back: a replaced
// file gets its old bytes and mode, a created one goes. Kept inside another,
// they are put back with the other's.
TEST_F(AtomicFile, UndoPutsBackWhatItsWritesChanged) {
    WriteFile(dir.file("zone.dns"), "old");
    ASSERT_EQ(::chmod(dir.file("zone.dns").c_str(), 0640), 0);
    {
        platform::UndoFileChanges undo;
        ASSERT_TRUE(WriteFileAtomically(dir.file("zone.dns"), "", "new").ok);
        ASSERT_TRUE(WriteFileAtomically(dir.file("zone.dns"), "", "newer").ok);
        ASSERT_TRUE(platform::CreateFileAtomically(dir.file("named.root"), "hints").ok);
    }
    EXPECT_EQ(ReadFile(dir.file("zone.dns")), "old");
    EXPECT_EQ(ModeOf(dir.file("zone.dns")), 0640u);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"zone.dns"});
    {
        platform::UndoFileChanges outer;
        {
            platform::UndoFileChanges inner;
            ASSERT_TRUE(WriteFileAtomically(dir.file("zone.dns"), "", "new").ok);
            inner.Keep();
        }
        EXPECT_EQ(ReadFile(dir.file("zone.dns")), "new");
    }
    EXPECT_EQ(ReadFile(dir.file("zone.dns")), "old");
    {
        platform::UndoFileChanges undo;
        ASSERT_TRUE(WriteFileAtomically(dir.file("zone.dns"), "", "kept").ok);
        undo.Keep();
    }
    EXPECT_EQ(ReadFile(dir.file("zone.dns")), "kept");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"zone.dns"});
}

// A deferring undo leaves every target as it was until its commit, which puts
// all in place; of two writes of one file the later counts. A fault at any
// step of the commit, or no commit, leaves every file old and no temporary.
TEST_F(AtomicFile, DeferredWritesTakeTheirNamesTogetherAtTheCommit) {
    const auto save = [&](bool commit) {
        platform::UndoFileChanges undo(platform::Replacement::Deferred);
        EXPECT_TRUE(WriteFileAtomically(dir.file("a"), dir.file("a.tmp"), "first").ok);
        EXPECT_TRUE(WriteFileAtomically(dir.file("a"), dir.file("a.tmp"), "new a").ok);
        EXPECT_TRUE(platform::CreateFileAtomically(dir.file("b"), "new b").ok);
        EXPECT_EQ(ReadFile(dir.file("a")), "old a");
        EXPECT_FALSE(std::filesystem::exists(dir.file("b")));
        return commit ? undo.Commit() : platform::CommitResult{};
    };
    const auto expectOld = [&] {
        EXPECT_EQ(ReadFile(dir.file("a")), "old a");
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"a"});
    };
    WriteFile(dir.file("a"), "old a");
    save(false);
    expectOld();
    const auto points = testing_support::FaultPointsOf(
        [&] { ASSERT_TRUE(save(true).ok); }, {FileOperation::Flush, FileOperation::Rename});
    EXPECT_EQ(ReadFile(dir.file("a")), "new a");
    EXPECT_EQ(ReadFile(dir.file("b")), "new b");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a", "b"}));
    // One flush of the file system for the whole commit.
    EXPECT_EQ(
        std::count_if(points.begin(), points.end(),
                      [](const auto& point) { return point.operation == FileOperation::Flush; }),
        1);
    testing_support::ForEachFault(points, EIO, [&](const testing_support::FaultPoint&) {
        WriteFile(dir.file("a"), "old a");
        std::filesystem::remove(dir.file("b"));
        const platform::CommitResult result = save(true);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, EIO);
        expectOld();
    });
}

// Two zones may name one file in two spellings: the later write counts, as
// when the files were replaced one after the other.
TEST_F(AtomicFile, OneFileUnderTwoSpellingsIsReplacedOnce) {
    WriteFile(dir.file("same.db"), "old");
    const std::string plain = dir.path() + "/same.db";
    const std::string dotted = dir.path() + "/./same.db";
    {
        platform::UndoFileChanges undo(platform::Replacement::Deferred);
        ASSERT_TRUE(WriteFileAtomically(plain, plain + ".tmp", "first").ok);
        ASSERT_TRUE(WriteFileAtomically(dotted, dotted + ".tmp", "second").ok);
        ASSERT_TRUE(undo.Commit().ok);
    }
    EXPECT_EQ(ReadFile(plain), "second");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"same.db"});
}

// A file under the temporary name may be another writer's at work: it is
// never opened, and the write takes a name of its own.
TEST_F(AtomicFile, AFileUnderTheTemporaryNameIsLeftAlone) {
    WriteFile(dir.file("named.tmp"), std::string(1000, 'x'));
    ASSERT_TRUE(WriteFileAtomically(dir.file("named.boot"), dir.file("named.tmp"), "short").ok);
    EXPECT_EQ(ReadFile(dir.file("named.boot")), "short");
    EXPECT_EQ(ReadFile(dir.file("named.tmp")), std::string(1000, 'x'));
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"named.boot", "named.tmp"}));
}

TEST_F(AtomicFile, CreateFailureIsReported) {
    const auto result =
        WriteFileAtomically(dir.file("missing/named.boot"), dir.file("missing/named.tmp"), "x");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.createFailed);
    EXPECT_EQ(result.error, ENOENT);
}

TEST_F(AtomicFile, FailedRenameRemovesTheTemporary) {
    std::filesystem::create_directory(dir.file("target"));
    WriteFile(dir.file("target/inside"), "x");
    const auto result = WriteFileAtomically(dir.file("target"), "", "x");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.createFailed);
    EXPECT_NE(result.error, 0);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"target"});
}

// Every fault point of a write, enumerated from a clean run, leaves the old
// file byte-identical and no temporary behind.
TEST_F(AtomicFile, EveryFaultKeepsTheOldFile) {
    const std::string old = "old content\r\nwith\0bytes";
    const std::string content(300000, 'n');
    WriteFile(dir.file("target"), old);
    const auto points = testing_support::FaultPointsOf([&] {
        ASSERT_TRUE(WriteFileAtomically(dir.file("probe"), dir.file("probe.tmp"), content).ok);
        std::filesystem::remove(dir.file("probe"));
    });
    testing_support::ForEachFault(points, ENOSPC, [&](const testing_support::FaultPoint& point) {
        const auto result =
            WriteFileAtomically(dir.file("target"), dir.file("target.tmp"), content);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, ENOSPC);
        EXPECT_EQ(result.createFailed, point.operation == FileOperation::Create);
        EXPECT_EQ(ReadFile(dir.file("target")), old);
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"target"});
    });
    ASSERT_TRUE(WriteFileAtomically(dir.file("target"), dir.file("target.tmp"), content).ok);
    EXPECT_EQ(ReadFile(dir.file("target")), content);
}

TEST_F(AtomicFile, FaultsCountAcrossWrites) {
    platform::FailFileOperationForTesting(FileOperation::Rename, 2, EIO);
    EXPECT_TRUE(WriteFileAtomically(dir.file("a"), "", "1").ok);
    const auto second = WriteFileAtomically(dir.file("b"), "", "2");
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.error, EIO);
    EXPECT_TRUE(WriteFileAtomically(dir.file("c"), "", "3").ok);
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(platform::CountFileOperationsForTesting(FileOperation::Rename), 3);
}

} // namespace

namespace {

mode_t TypeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & S_IFMT;
}

// A device, a FIFO, a socket or a directory in the target's place is refused
// before anything is written; it stays what it was, with nothing beside it.
TEST_F(AtomicFile, TargetsThatAreNotRegularFilesAreNeverReplaced) {
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("directory"));
    const int unixSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<std::string> names = {"directory", "fifo", "socket"};
    // Only root makes device nodes: a copy of /dev/null's.
    if (::mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        names.push_back("null");
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const mode_t type = TypeOf(dir.file(name));
        for (const bool deferred : {false, true}) {
            platform::UndoFileChanges undo(deferred ? platform::Replacement::Deferred
                                                    : platform::Replacement::Immediate);
            const auto result = WriteFileAtomically(dir.file(name), dir.file(name + ".tmp"), "x");
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.notRegular);
            EXPECT_TRUE(undo.Commit().ok);
        }
        EXPECT_EQ(TypeOf(dir.file(name)), type);
    }
    EXPECT_EQ(Entries(dir.path()), names);
    ::close(unixSocket);
}

// A link stays a link, however many lead on and wherever they lead: the
// file at the end is replaced, beside itself, and keeps its mode.
TEST_F(AtomicFile, ALinkStaysAndTheFileItLeadsToIsReplaced) {
    std::filesystem::create_directories(dir.file("real/zones"));
    WriteFile(dir.file("real/zones/a.db"), "old");
    ::chmod(dir.file("real/zones/a.db").c_str(), 0640);
    std::filesystem::create_directory(dir.file("etc"));
    std::filesystem::create_symlink("../real/zones/a.db", dir.file("etc/middle"));
    std::filesystem::create_symlink("middle", dir.file("etc/a.db"));
    ASSERT_TRUE(WriteFileAtomically(dir.file("etc/a.db"), dir.file("etc/a.db.tmp"), "new").ok);
    EXPECT_EQ(TypeOf(dir.file("etc/a.db")), S_IFLNK);
    EXPECT_EQ(TypeOf(dir.file("etc/middle")), S_IFLNK);
    EXPECT_EQ(ReadFile(dir.file("real/zones/a.db")), "new");
    EXPECT_EQ(ModeOf(dir.file("real/zones/a.db")), 0640u);
    EXPECT_EQ(Entries(dir.file("etc")), (std::vector<std::string>{"a.db", "middle"}));
    EXPECT_EQ(Entries(dir.file("real/zones")), std::vector<std::string>{"a.db"});

    std::filesystem::create_symlink("loop2", dir.file("loop1"));
    std::filesystem::create_symlink("loop1", dir.file("loop2"));
    const auto loop = WriteFileAtomically(dir.file("loop1"), "", "x");
    EXPECT_FALSE(loop.ok);
    EXPECT_EQ(loop.error, ELOOP);
}

// A save that fails after writing through a link puts the file back and
// leaves the link, at every fault of its commit.
TEST_F(AtomicFile, AFailedSaveKeepsTheLinkAndItsFile) {
    WriteFile(dir.file("target.db"), "old");
    std::filesystem::create_symlink("target.db", dir.file("link.db"));
    for (const auto operation : {FileOperation::Flush, FileOperation::Rename}) {
        platform::ResetFileFaultsForTesting();
        // The second rename is the other file's, after the link's file took
        // its new content.
        platform::FailFileOperationForTesting(operation, operation == FileOperation::Rename ? 2 : 1,
                                              EIO);
        {
            platform::UndoFileChanges undo(platform::Replacement::Deferred);
            ASSERT_TRUE(WriteFileAtomically(dir.file("link.db"), "", "new").ok);
            ASSERT_TRUE(WriteFileAtomically(dir.file("other"), "", "other").ok);
            EXPECT_FALSE(undo.Commit().ok);
        }
        EXPECT_EQ(TypeOf(dir.file("link.db")), S_IFLNK);
        EXPECT_EQ(ReadFile(dir.file("target.db")), "old");
        EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"link.db", "target.db"}));
    }
}

TEST_F(AtomicFile, ReadBitsTakeAwayWhatTheSourcesDidNotAllow) {
    WriteFile(dir.file("zone.db"), "old");
    ::chmod(dir.file("zone.db").c_str(), 0644);
    const platform::ContentPieces none = [] { return std::optional<std::string_view>(); };
    ASSERT_TRUE(WriteFileAtomically(dir.file("zone.db"), "", none, FileMode::Public, 0400).ok);
    EXPECT_EQ(ModeOf(dir.file("zone.db")), 0600u);
    ASSERT_TRUE(WriteFileAtomically(dir.file("new.db"), "", none, FileMode::Public, 0440).ok);
    EXPECT_EQ(ModeOf(dir.file("new.db")), 0640u);
}

} // namespace
