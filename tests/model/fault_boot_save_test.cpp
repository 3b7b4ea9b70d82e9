// A beginner save of a machine with several zones, one reverse zone to
// regenerate and two to create, meeting a failing file system: every create,
// write, flush, close and rename of a clean save is failed in turn.
//
// Each file is replaced on its own, so a fault in the middle of a save comes
// after some files were replaced; the save puts those back. What is checked
// here: Save answers false with a message, and every file is byte for byte
// the old one, no file left over, none missing.
#include "fault_points.h"
#include "model/boot_file.h"
#include "platform/clock.h"
#include "test_support.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sys/stat.h>

namespace {

using platform::FileOperation;
using Tree = testing_support::FileTree;
using testing_support::MessageRecorder;
using testing_support::ReadFile;
using testing_support::ReadTree;
using testing_support::TempDir;
using testing_support::WriteFile;

const char* const kEtc = "system32/drivers/etc/";
const char* const kBoot = "system32/drivers/etc/named.boot";

std::string Zone(const std::string& hostmaster, const std::string& hosts) {
    return "@\tIN\tSOA\tns1." + hostmaster + ". hostmaster." + hostmaster +
           ". ( 2020010101 10800 3600 691200 86400 )\n"
           "\tIN\tNS\tns1." +
           hostmaster + ".\n" + hosts;
}

class BootSaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetClockForTesting(1767225600); // 2026-01-01 00:00 UTC
        platform::ResetFileFaultsForTesting();
        previousDirectory_ = std::filesystem::current_path();
        ::setenv("SystemRoot", root.path().c_str(), 1);
        std::filesystem::create_directories(root.file("system32/config"));
        std::filesystem::create_directories(root.file(kEtc));
        WriteFile(root.file("system32/config/registry.reg"),
                  "REGEDIT4\n\n"
                  "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n"
                  "\"Generate C Class\"=dword:00000000\n\n"
                  "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters]\n"
                  "\"Hostname\"=\"ns1\"\n"
                  "\"Domain\"=\"example.com\"\n");
        WriteFile(root.file(kBoot), "directory\t%SystemRoot%/system32/drivers/etc\n"
                                    "cache\t.\tnamed.root\n"
                                    "primary\texample.com\texample.com.db\n"
                                    "primary\texample.net\texample.net.db\n"
                                    "primary\texample.org\texample.org.db\n"
                                    "primary\t10.168.192.in-addr.arpa\t192.168.10.db\n"
                                    "primary\t0.0.127.in-addr.arpa\tnamed.local\n");
        const std::string etc = root.file(kEtc);
        WriteFile(etc + "named.root", ".\t3600000\tIN\tNS\tA.ROOT-SERVERS.NET.\n");
        WriteFile(etc + "named.local", Zone("example.com", "1\tIN\tPTR\tlocalhost.\n"));
        WriteFile(etc + "example.com.db", Zone("example.com", "ns1\tIN\tA\t192.168.10.1\n"
                                                              "mail\tIN\tA\t192.168.10.2\n"
                                                              "www\tIN\tCNAME\tns1\n"));
        WriteFile(etc + "example.net.db", Zone("example.net", "www\tIN\tA\t10.1.2.3\n"));
        WriteFile(etc + "example.org.db", Zone("example.org", "www\tIN\tA\t172.16.5.5\n"
                                                              "ftp\tIN\tA\t172.16.5.6\n"));
        // A stale pointer that the regeneration must drop.
        WriteFile(etc + "192.168.10.db", Zone("example.com", "9\tIN\tPTR\tgone.example.com.\n"));
    }
    void TearDown() override {
        std::filesystem::current_path(previousDirectory_);
        ::unsetenv("SystemRoot");
        platform::ResetFileFaultsForTesting();
        platform::SetClockForTesting(std::nullopt);
    }

    static bool LoadAndSave() {
        CBootFile model;
        EXPECT_TRUE(model.LoadDefault()) << model.lastErrorText;
        model.title = "test";
        return model.Save(1);
    }

    // The tree after a clean save, and the fault points that save went through.
    struct CleanRun {
        Tree old;
        Tree saved;
        std::vector<testing_support::FaultPoint> points;
    };
    // A boot file not read whole is kept as named.boot.old, which the save
    // says.
    CleanRun RunClean(bool bootReadWhole = true) {
        CleanRun run;
        run.old = ReadTree(root.path());
        run.points = testing_support::FaultPointsOf([&] {
            MessageRecorder recorder;
            EXPECT_TRUE(LoadAndSave());
            EXPECT_EQ(recorder.messages().size(), bootReadWhole ? 0u : 1u);
            // named.boot, three forward zones and three reverse zones, two of them new.
            EXPECT_GE(platform::CountFileOperationsForTesting(FileOperation::Rename), 7);
        });
        run.saved = ReadTree(root.path());
        return run;
    }

    // Fails each fault point of `run` in turn: each fails the save, tells the
    // user and leaves the old tree.
    void ExpectEveryFaultLeavesTheOldFiles(const CleanRun& run) {
        testing_support::ForEachFault(run.points, EIO, [&](const testing_support::FaultPoint&) {
            testing_support::WriteTree(root.path(), run.old);
            MessageRecorder recorder;
            EXPECT_FALSE(LoadAndSave());
            EXPECT_FALSE(recorder.messages().empty()) << "the user was not told";
            EXPECT_EQ(ReadTree(root.path()), run.old);
        });
    }

    TempDir root;

private:
    std::filesystem::path previousDirectory_;
};

TEST_F(BootSaveFaults, EveryFaultPointFailsTheSaveAndLeavesEveryFileAsItWas) {
    const CleanRun run = RunClean();
    ASSERT_NE(run.saved.at(kBoot), run.old.at(kBoot));
    ASSERT_GT(run.saved.size(), run.old.size()) << "the save created no reverse zone";
    ExpectEveryFaultLeavesTheOldFiles(run);
    RecordProperty("fault_points", static_cast<int>(run.points.size()));
    std::cout << "beginner boot save: " << run.points.size() << " fault points\n";
}

// The copy of a boot file that was not read whole is one more file written
// before named.boot; its faults end the same way.
TEST_F(BootSaveFaults, EveryFaultPointOfASaveKeepingTheOldBootFileLeavesEveryFileAsItWas) {
    // A NUL byte rejects its line.
    WriteFile(root.file(kBoot),
              ReadFile(root.file(kBoot)) + std::string("primary\tx.ex\0ample\tx.db\n", 24));
    const CleanRun run = RunClean(false);
    ASSERT_EQ(run.saved.at(std::string(kBoot) + ".old"), run.old.at(kBoot));
    ExpectEveryFaultLeavesTheOldFiles(run);
    RecordProperty("fault_points", static_cast<int>(run.points.size()));
    std::cout << "beginner boot save keeping named.boot.old: " << run.points.size()
              << " fault points\n";
}

// Whoever the administrator let read a file still may after a save, whatever
// the umask of the saving process; files the save creates are readable by all
// and writable by their owner.
TEST_F(BootSaveFaults, ReplacedFilesKeepTheirModesAndNewOnesAreReadableByAll) {
    const auto modeOf = [&](const std::string& path) {
        struct stat status {};
        EXPECT_EQ(::stat(root.file(path).c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    };
    const std::string forward = std::string(kEtc) + "example.com.db";
    ASSERT_EQ(::chmod(root.file(kBoot).c_str(), 0600), 0);
    ASSERT_EQ(::chmod(root.file(forward).c_str(), 0640), 0);
    const Tree old = ReadTree(root.path());
    const mode_t previousMask = ::umask(077);
    const bool saved = LoadAndSave();
    ::umask(previousMask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(modeOf(kBoot), 0600u);
    EXPECT_EQ(modeOf(forward), 0640u);
    int created = 0;
    for (const auto& entry : ReadTree(root.path())) {
        if (old.count(entry.first))
            continue;
        EXPECT_EQ(modeOf(entry.first), 0644u) << entry.first;
        ++created;
    }
    EXPECT_GE(created, 2) << "the save created no reverse zone";
}

} // namespace
