// What a save of the machine leaves on disk when files stand in its way: a
// read-only zone file, an included file others may not read, another save of
// the same root.
#include "model/boot_file.h"
#include "model/record.h"
#include "model/zone.h"
#include "platform/save_lock.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
using testing_support::MessageRecorder;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

const std::string kApex = "@\tIN\tSOA\tns1.a.example. hostmaster.a.example. "
                          "( 1 10800 3600 691200 86400 )\n"
                          "\tIN\tNS\tns1.a.example.\n";

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

class SaveSafety : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root.file("system32/config"));
        std::filesystem::create_directories(etc);
        WriteFile(etc + "/named.boot", "directory\t%SystemRoot%/system32/drivers/etc\n"
                                       "primary\ta.example\ta.db\n"
                                       "primary\tb.example\tb.db\n");
        WriteFile(etc + "/a.db", kApex + "old\tIN\tA\t10.0.0.1\n");
        WriteFile(etc + "/b.db", kApex + "old\tIN\tA\t10.0.0.2\n");
        ::setenv("SystemRoot", root.path().c_str(), 1);
        platform::SetSavePatienceForTesting(100ms);
    }
    void TearDown() override {
        platform::SetSavePatienceForTesting(10000ms);
        ::unsetenv("SystemRoot");
    }

    // Loads the machine and adds a host to every primary zone.
    void LoadAndChange() {
        ASSERT_TRUE(model.LoadDefault()) << model.lastErrorText;
        for (int i = 0; i < model.zones.GetCount(); ++i) {
            CZone& zone = *ElementAt<CZone>(model.zones, i);
            ASSERT_GE(zone.Load(), 0);
            auto* record = new CRR;
            record->origin = zone.domain;
            record->ownerName = "new." + zone.domain;
            record->recordType = kTypeCname;
            record->data1 = "old." + zone.domain;
            record->AttachSorted(&zone.records);
        }
    }

    TempDir root;
    const std::string etc = root.file("system32/drivers/etc");
    CBootFile model;
};

// The user made the file read-only: it stays as it is, the save writes the
// rest, answers true and says which file it left.
TEST_F(SaveSafety, AReadOnlyZoneFileIsLeftAndNamedWhileTheRestIsSaved) {
    ::chmod((etc + "/a.db").c_str(), 0444);
    const std::string before = ReadFile(etc + "/a.db");
    LoadAndChange();
    MessageRecorder recorder;
    EXPECT_TRUE(model.Save(0));
    EXPECT_EQ(ReadFile(etc + "/a.db"), before);
    EXPECT_EQ(ModeOf(etc + "/a.db"), 0444u);
    EXPECT_NE(ReadFile(etc + "/b.db").find("new"), std::string::npos);
    EXPECT_NE(ReadFile(etc + "/named.boot").find("a.db"), std::string::npos);
    EXPECT_EQ(model.keptReadOnly, std::vector<std::string>{"a.db"});
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_NE(recorder.messages()[0].text.find("\"a.db\" is read-only"), std::string::npos);
}

// Records of a file that only its owner may read are written into the zone
// file: that file becomes as private as they were.
TEST_F(SaveSafety, AZoneFileIsNoMoreReadableThanTheFilesItWasReadFrom) {
    WriteFile(etc + "/a.db", kApex + "$INCLUDE private.inc\n");
    WriteFile(etc + "/private.inc", "secret\tIN\tA\t10.0.0.9\n");
    ::chmod((etc + "/private.inc").c_str(), 0600);
    ::chmod((etc + "/a.db").c_str(), 0644);
    ::chmod((etc + "/b.db").c_str(), 0644);
    LoadAndChange();
    MessageRecorder recorder;
    ASSERT_TRUE(model.Save(0));
    EXPECT_NE(ReadFile(etc + "/a.db").find("secret"), std::string::npos);
    EXPECT_EQ(ModeOf(etc + "/a.db"), 0600u);
    EXPECT_EQ(ModeOf(etc + "/b.db"), 0644u);
}

// Another save of the root holds it past this one's patience: this one writes
// nothing and says which root was busy.
TEST_F(SaveSafety, ASaveWhileAnotherHoldsTheRootWritesNothingAndNamesIt) {
    LoadAndChange();
    const testing_support::FileTree before = testing_support::ReadTree(root.path());
    testing_support::RootHeldElsewhere other(root.path());
    MessageRecorder recorder;
    EXPECT_FALSE(model.Save(1));
    EXPECT_EQ(testing_support::ReadTree(root.path()), before);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_NE(recorder.messages()[0].text.find("\"" + root.path() + "\""), std::string::npos);
    other.Stop();
    EXPECT_TRUE(model.Save(1));
}

} // namespace
