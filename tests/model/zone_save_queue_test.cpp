// The zone files of a save written on helper threads: the result is the one of
// saving the zones one after another, in the order given, whatever thread
// wrote which file and in what order they finished.
#include "model/zone.h"
#include "model/zone_save_queue.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using testing_support::MessageRecorder;
using testing_support::ReadFile;
using testing_support::TempDir;

// Enough zones that several helpers are at work at once.
constexpr int kZones = 60;

class ZoneSaveQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
        platform::SetClockForTesting(883008000);
        platform::ResetFileFaultsForTesting();
    }
    void TearDown() override {
        platform::SetClockForTesting(std::nullopt);
        fs::current_path(previous_);
    }

    CZone& AddZone(const std::string& domain, const std::string& fileName) {
        auto zone = std::make_unique<CZone>();
        zone->kind = kZonePrimary;
        zone->domain = domain;
        zone->fileName = fileName;
        zone->loaded = true;
        auto ptr = std::make_unique<CRR>();
        ptr->origin = domain;
        ptr->ownerName = "1." + domain;
        ptr->recordType = kTypePtr;
        ptr->data1 = "host.example";
        ptr.release()->Attach(&zone->records, 1);
        zones_.push_back(std::move(zone));
        return *zones_.back();
    }

    // What saving each zone on its own writes.
    std::map<std::string, std::string> SavedOneByOne() {
        std::map<std::string, std::string> files;
        for (const auto& zone : zones_) {
            EXPECT_EQ(zone->Save(), 0);
            files[zone->fileName] = ReadFile(zone->fileName);
        }
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            fs::remove(entry.path());
        return files;
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
    fs::path previous_;
    std::vector<std::unique_ptr<CZone>> zones_;
};

TEST_F(ZoneSaveQueueTest, FilesAreThoseOfSavingOneByOneAndTakeTheirNamesAtTheCommit) {
    for (int i = 0; i < kZones; ++i)
        AddZone(std::to_string(i) + ".10.in-addr.arpa", std::to_string(i) + ".db");
    const auto expected = SavedOneByOne();
    platform::UndoFileChanges undo(platform::Replacement::Deferred);
    {
        ZoneSaveQueue queue(undo);
        for (const auto& zone : zones_)
            queue.Save(*zone);
        EXPECT_TRUE(queue.Wait());
    }
    for (const auto& [name, content] : expected)
        EXPECT_FALSE(fs::exists(name)) << name;
    ASSERT_TRUE(undo.Commit().ok);
    EXPECT_EQ(Entries().size(), expected.size());
    for (const auto& [name, content] : expected)
        EXPECT_EQ(ReadFile(name), content) << name;
}

// Of two zones with one file, written at once they would share a temporary
// file: the later waits, and its file is the one that stays.
TEST_F(ZoneSaveQueueTest, TwoZonesOfOneFileLeaveTheLaterOnesFile) {
    for (int i = 0; i < kZones; ++i)
        AddZone(std::to_string(i) + ".10.in-addr.arpa", std::to_string(i) + ".db");
    AddZone("first.example", "same.db");
    AddZone("second.example", "same.db");
    platform::UndoFileChanges undo(platform::Replacement::Deferred);
    {
        ZoneSaveQueue queue(undo);
        for (const auto& zone : zones_)
            queue.Save(*zone);
        EXPECT_TRUE(queue.Wait());
    }
    ASSERT_TRUE(undo.Commit().ok);
    const std::string same = ReadFile("same.db");
    EXPECT_NE(same.find("Authoritative data for second.example"), std::string::npos) << same;
    EXPECT_EQ(Entries().size(), static_cast<std::size_t>(kZones) + 1);
}

// A zone that cannot be written says so in its turn: the messages come in the
// order of the zones, and the save that ends without its commit leaves no file.
TEST_F(ZoneSaveQueueTest, MessagesOfFailedZonesComeInTheOrderGiven) {
    std::vector<std::string> failing;
    for (int i = 0; i < kZones; ++i) {
        const bool fails = i % 7 == 3;
        const std::string file = (fails ? "missing/" : "") + std::to_string(i) + ".db";
        AddZone(std::to_string(i) + ".10.in-addr.arpa", file);
        if (fails)
            failing.push_back(file);
    }
    MessageRecorder recorder;
    {
        platform::UndoFileChanges undo(platform::Replacement::Deferred);
        ZoneSaveQueue queue(undo);
        for (const auto& zone : zones_)
            queue.Save(*zone);
        EXPECT_FALSE(queue.Wait());
    }
    ASSERT_EQ(recorder.messages().size(), failing.size());
    for (std::size_t i = 0; i < failing.size(); ++i)
        EXPECT_NE(recorder.messages()[i].text.find("\"" + failing[i] + "\""), std::string::npos)
            << recorder.messages()[i].text;
    EXPECT_TRUE(Entries().empty());
}

} // namespace
