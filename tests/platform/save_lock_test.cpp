#include "platform/save_lock.h"
#include "platform/settings_store.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testing_support::RootHeldElsewhere;
using testing_support::TempDir;

class SaveLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root.file("system32/config"));
        ::setenv("SystemRoot", root.path().c_str(), 1);
        platform::SetSavePatienceForTesting(100ms);
    }
    void TearDown() override {
        platform::SetSavePatienceForTesting(10000ms);
        ::unsetenv("SystemRoot");
    }
    TempDir root;
};

// A second saver of one root, however it spells the root, waits its patience
// and gives up, naming the root; once the first is gone the lock is free.
TEST_F(SaveLockTest, ASecondSaverOfOneRootGivesUpAndNamesIt) {
    RootHeldElsewhere other(root.path() + "/system32/..");
    {
        const platform::SaveLock lock;
        EXPECT_FALSE(lock.held());
        EXPECT_NE(lock.RefusedText().find("\"" + root.path() + "\""), std::string::npos);
    }
    other.Stop();
    const platform::SaveLock lock;
    EXPECT_TRUE(lock.held());
}

TEST_F(SaveLockTest, OneProcessTakesItAgainAndOtherRootsAreFree) {
    const platform::SaveLock outer;
    ASSERT_TRUE(outer.held());
    const platform::SaveLock inner;
    EXPECT_TRUE(inner.held());
    TempDir elsewhere;
    RootHeldElsewhere other(elsewhere.path());
}

// A settings write is part of what one save at a time covers.
TEST_F(SaveLockTest, ASettingsWriteWaitsForTheSaveOfItsRoot) {
    const std::string store = platform::SettingsFilePath();
    testing_support::WriteFile(store, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Key]\n");
    const auto key = platform::SettingsKey::Open("HKEY_LOCAL_MACHINE\\Key", store);
    ASSERT_TRUE(key);
    {
        RootHeldElsewhere other(root.path());
        EXPECT_FALSE(key->WriteDword("Value", 1));
        EXPECT_FALSE(key->ReadDword("Value"));
    }
    EXPECT_TRUE(key->WriteDword("Value", 1));
    EXPECT_EQ(key->ReadDword("Value"), 1u);
}

} // namespace
