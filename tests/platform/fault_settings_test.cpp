// The settings writes meeting a failing file system: each create, write,
// flush, close and rename of a clean write is failed in turn, and the write
// must answer failure with the store file exactly as it was, or still absent.
#include "fault_points.h"
#include "platform/settings_store.h"
#include "test_support.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/stat.h>

namespace {

using platform::SettingsKey;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

const std::string kStore = "REGEDIT4\n\n"
                           "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n"
                           "\"ImagePath\"=\"/opt/corvane/bin/corvane\"\n"
                           "\"Debug Level\"=dword:00000003\n";

struct SettingsWrite {
    const char* name;
    std::optional<std::string> before; // the store file, or none
    // Answers whether the write reported success.
    std::function<bool(const std::string& store)> run;
};

const SettingsWrite kWrites[] = {
    {"dword", kStore,
     [](const std::string& store) {
         const auto key = SettingsKey::Open(platform::kServiceKeyPath, store);
         return key && key->WriteDword("Debug Level", 9);
     }},
    {"string", kStore,
     [](const std::string& store) {
         const auto key = SettingsKey::Open(platform::kServiceKeyPath, store);
         return key && key->WriteString("ImagePath", "/usr/sbin/corvane \"x\"");
     }},
    {"new key", kStore,
     [](const std::string& store) {
         return SettingsKey::Create(platform::kTcpipKeyPath, store) != nullptr;
     }},
    {"new store", std::nullopt,
     [](const std::string& store) {
         return SettingsKey::Create(platform::kServiceKeyPath, store) != nullptr;
     }},
};

class SettingsWriteFaults : public ::testing::TestWithParam<SettingsWrite> {
protected:
    void SetUp() override { platform::ResetFileFaultsForTesting(); }
    void TearDown() override { platform::ResetFileFaultsForTesting(); }

    void PutBefore() const {
        std::filesystem::remove(store);
        if (GetParam().before)
            WriteFile(store, *GetParam().before);
    }
    // The store locks its file, creating it empty when it is missing: an
    // empty file holds no keys, just as a missing one.
    std::optional<std::string> Now() const {
        const std::string content = ReadFile(store);
        if (content.empty())
            return std::nullopt;
        return content;
    }

    TempDir dir;
    const std::string store = dir.file("registry.reg");
};

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

void PrintTo(const SettingsWrite& write, std::ostream* out) {
    *out << write.name;
}

TEST_P(SettingsWriteFaults, EveryFaultPointFailsAndKeepsTheStore) {
    PutBefore();
    const auto points = testing_support::FaultPointsOf([&] { ASSERT_TRUE(GetParam().run(store)); });
    ASSERT_NE(Now(), GetParam().before);
    testing_support::ForEachFault(points, ENOSPC, [&](const testing_support::FaultPoint&) {
        PutBefore();
        EXPECT_FALSE(GetParam().run(store));
        EXPECT_EQ(Now(), GetParam().before);
        EXPECT_LE(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "a temporary file was left behind";
    });
    RecordProperty("fault_points", static_cast<int>(points.size()));
    std::cout << GetParam().name << " settings write: " << points.size() << " fault points\n";
}

INSTANTIATE_TEST_SUITE_P(Writes, SettingsWriteFaults, ::testing::ValuesIn(kWrites),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

// Whatever the umask of the process that writes it, a store it creates is
// readable by all and writable by its owner, and a replaced one keeps its mode.
TEST(SettingsStoreModes, NewStoresAreReadableByAllAndReplacedOnesKeepTheirMode) {
    TempDir dir;
    const std::string store = dir.file("registry.reg");
    const mode_t previousMask = ::umask(077);
    const bool created = SettingsKey::Create(platform::kServiceKeyPath, store) != nullptr;
    ::umask(previousMask);
    ASSERT_TRUE(created);
    EXPECT_EQ(ModeOf(store), 0644u);
    ASSERT_EQ(::chmod(store.c_str(), 0640), 0);
    const auto key = SettingsKey::Open(platform::kServiceKeyPath, store);
    ASSERT_TRUE(key && key->WriteDword("Debug Level", 1));
    EXPECT_EQ(ModeOf(store), 0640u);
}

} // namespace
