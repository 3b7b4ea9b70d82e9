#include "platform/save_lock.h"
#include "platform/settings_store.h"
#include "test_support.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testing_support::TempDir;

// Another process that holds the lock of `root` (given in any spelling)
// until it goes.
class OtherSaver {
public:
    explicit OtherSaver(const std::string& root) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("SystemRoot", root.c_str(), 1);
            const platform::SaveLock lock;
            const char held = lock.held() ? '1' : '0';
            (void)!::write(ready[1], &held, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char held = 0;
        EXPECT_EQ(::read(ready[0], &held, 1), 1);
        EXPECT_EQ(held, '1');
        ::close(ready[0]);
    }
    ~OtherSaver() { Stop(); }
    void Stop() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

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
    OtherSaver other(root.path() + "/system32/..");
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
    OtherSaver other(elsewhere.path());
}

// A settings write is part of what one save at a time covers.
TEST_F(SaveLockTest, ASettingsWriteWaitsForTheSaveOfItsRoot) {
    const std::string store = platform::SettingsFilePath();
    testing_support::WriteFile(store, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Key]\n");
    const auto key = platform::SettingsKey::Open("HKEY_LOCAL_MACHINE\\Key", store);
    ASSERT_TRUE(key);
    {
        OtherSaver other(root.path());
        EXPECT_FALSE(key->WriteDword("Value", 1));
        EXPECT_FALSE(key->ReadDword("Value"));
    }
    EXPECT_TRUE(key->WriteDword("Value", 1));
    EXPECT_EQ(key->ReadDword("Value"), 1u);
}

} // namespace
