// A zone save meeting a failing file system: every create, write, flush, close
// and rename of a clean save is failed in turn. Each must end in a failure the
// user is told about, with the directory exactly as it was.
#include "fault_points.h"
#include "model/record.h"
#include "model/zone.h"
#include "platform/clock.h"
#include "test_support.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace {

using Tree = testing_support::FileTree;
using testing_support::MessageRecorder;
using testing_support::ReadFile;
using testing_support::ReadTree;
using testing_support::TempDir;
using testing_support::WriteFile;

// The bytes each run starts from. Names without a final dot, such as "ns", are relative to the
// domain that EditedZone sets.
const std::string kOldZone = "@\tIN\tSOA\tns.example.com. hostmaster.example.com. (\n"
                             "\t\t2020010101 10800 3600 604800 86400 )\n"
                             "\tIN\tNS\tns.example.com.\n"
                             "\tIN\tMX\t10 mail.example.com.\n"
                             "ns\tIN\tA\t10.0.0.1\n"
                             "mail\tIN\tA\t10.0.0.2\n"
                             "www\tIN\tCNAME\tns\n"
                             "host\tIN\tHINFO\t\"PC\" \"UNIX\"\n";

// Holds a directory of two files: the zone being saved and other.db, which no save here names.
// Comparing the whole directory therefore also shows a change to a neighbour or a file left
// behind.
class ZoneSaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetClockForTesting(1767225600); // 2026-01-01 00:00 UTC
        // The faults are process-wide state; one left by an earlier test could otherwise hit the
        // writes below.
        platform::ResetFileFaultsForTesting();
        WriteFile(zoneFile, kOldZone);
        WriteFile(dir.file("other.db"), "untouched\n");
    }
    void TearDown() override {
        platform::ResetFileFaultsForTesting();
        platform::SetClockForTesting(std::nullopt);
    }

    // The zone as a page leaves it: read, with one host added.
    std::unique_ptr<CZone> EditedZone() const {
        // The zone is read from disk on each call, so zoneFile must hold kOldZone again before a
        // new run.
        auto zone = std::make_unique<CZone>();
        zone->kind = kZonePrimary;
        zone->domain = "example.com";
        zone->fileName = zoneFile;
        EXPECT_EQ(zone->Load(), 0);
        auto record = std::make_unique<CRR>();
        record->origin = zone->domain;
        record->ownerName = "added.example.com";
        record->recordType = kTypeA;
        record->address = std::make_unique<Address>();
        EXPECT_TRUE(record->address->SetFromText("10.0.0.9"));
        // The unique_ptr gives the record up here, since from now on it belongs to the zone's
        // list.
        record.release()->AttachSorted(&zone->records);
        return zone;
    }

    // Must stay ahead of zoneFile: members are initialized in declaration order, and zoneFile's
    // initializer calls dir.file.
    TempDir dir;
    const std::string zoneFile = dir.file("db.example.com");
};

TEST_F(ZoneSaveFaults, EveryFaultPointKeepsTheOldFileAndTellsTheUser) {
    const Tree old = ReadTree(dir.path());
    // The clean run both collects the points to fail and shows that an undisturbed save gives no
    // message.
    const auto points = testing_support::FaultPointsOf([&] {
        MessageRecorder recorder;
        ASSERT_EQ(EditedZone()->Save(), 0);
        EXPECT_TRUE(recorder.messages().empty());
    });
    const Tree saved = ReadTree(dir.path());
    // If a clean save left the file unchanged, finding the old bytes after a fault would prove
    // nothing.
    ASSERT_NE(saved.at("db.example.com"), old.at("db.example.com"));

    testing_support::ForEachFault(points, ENOSPC, [&](const testing_support::FaultPoint&) {
        // The clean save has replaced the file, so the old bytes are put back before each fault.
        WriteFile(zoneFile, kOldZone);
        auto zone = EditedZone();
        // Created after the zone is loaded, so that the messages examined are those of Save.
        MessageRecorder recorder;
        EXPECT_EQ(zone->Save(), 1);
        ASSERT_FALSE(recorder.messages().empty());
        // The first message has to name the file that could not be saved, not just report a
        // failure.
        EXPECT_NE(recorder.messages().front().text.find(zoneFile), std::string::npos)
            << recorder.messages().front().text;
        EXPECT_EQ(ReadTree(dir.path()), old);
    });
    RecordProperty("fault_points", static_cast<int>(points.size()));
    std::cout << "zone save: " << points.size() << " fault points\n";
}

// The administrator's choice of who may read a zone file survives a save.
TEST_F(ZoneSaveFaults, ReplacedZoneFileKeepsItsMode) {
    // 0640 lets the owner read and write and the group read. The comparison below is exact, so a
    // bit gained fails as surely as a bit lost.
    ASSERT_EQ(::chmod(zoneFile.c_str(), 0640), 0);
    ASSERT_EQ(EditedZone()->Save(), 0);
    EXPECT_EQ(std::filesystem::status(zoneFile).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

} // namespace
