#include "platform/file_read.h"
#include "test_support.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Every reader's way in refuses what would hang it, never end, or lie about
// its size; none of these may block (a FIFO without a writer would).
TEST(FileRead, RefusesWhatIsNotARegularFileOfARealFileSystem) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("directory"));
    std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {dir.file("fifo"), platform::kNotRegularFile},
        {dir.file("directory"), platform::kNotRegularFile},
        {dir.file("zero"), platform::kNotRegularFile},
        {"/proc/self/status", platform::kPseudoFile},
        {"/proc/self/pagemap", platform::kPseudoFile},
        {"/sys/kernel/mm/transparent_hugepage/enabled", platform::kPseudoFile},
        {dir.file("missing"), ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.error == platform::kPseudoFile && !std::filesystem::exists(c.path))
            continue;
        errno = 0;
        EXPECT_EQ(platform::OpenRegularFile(c.path), -1);
        EXPECT_EQ(errno, c.error);
        EXPECT_FALSE(platform::ReadWholeFile(c.path));
        platform::ReadBudget budget(10, 1000);
        EXPECT_EQ(budget.Open(c.path), nullptr);
    }
}

TEST(FileRead, ReadsARegularFileWholeWithinItsLimit) {
    TempDir dir;
    const std::string content("a\0b\r\nc", 6);
    WriteFile(dir.file("file"), content);
    EXPECT_EQ(platform::ReadWholeFile(dir.file("file")), content);
    EXPECT_EQ(platform::ReadWholeFile(dir.file("file"), 6), content);
    errno = 0;
    EXPECT_FALSE(platform::ReadWholeFile(dir.file("file"), 5));
    EXPECT_EQ(errno, platform::kOverBudget);
}

// What the system reads of /proc on purpose has no size: it is read to its
// end, and nothing of a real file system is read this way.
TEST(FileRead, APseudoFileIsReadToItsEndWithinItsLimit) {
    const auto stat = platform::ReadPseudoFile("/proc/self/stat");
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->find(std::to_string(::getpid()) + " ("), 0u) << *stat;
    errno = 0;
    EXPECT_FALSE(platform::ReadPseudoFile("/proc/self/stat", 4));
    EXPECT_EQ(errno, platform::kOverBudget);
    TempDir dir;
    WriteFile(dir.file("file"), "x");
    errno = 0;
    EXPECT_FALSE(platform::ReadPseudoFile(dir.file("file")));
    EXPECT_EQ(errno, platform::kNotRegularFile);
}

std::string ReadStream(std::FILE* file) {
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

// A stream ends at the size its file had when opened; a file that grew is
// not read whole. Bytes and files beyond the budget fail their reads.
TEST(FileRead, ABudgetStreamStopsAtGrowthAndAtTheBudget) {
    TempDir dir;
    WriteFile(dir.file("log"), "one\n");
    {
        platform::ReadBudget budget(10, 1000);
        std::FILE* file = budget.Open(dir.file("log"));
        ASSERT_NE(file, nullptr);
        WriteFile(dir.file("log"), "one\ntwo\n");
        EXPECT_EQ(ReadStream(file), "one\n");
        EXPECT_TRUE(std::ferror(file));
        EXPECT_EQ(budget.failure(), platform::kGrewWhileRead);
        std::fclose(file);
    }
    WriteFile(dir.file("log"), "one\n");
    {
        platform::ReadBudget budget(2, 6);
        for (int i = 0; i < 2; ++i) {
            std::FILE* file = budget.Open(dir.file("log"));
            ASSERT_NE(file, nullptr);
            ReadStream(file);
            EXPECT_EQ(std::ferror(file) != 0, i == 1) << i;
            std::fclose(file);
        }
        EXPECT_EQ(budget.failure(), platform::kOverBudget);
        errno = 0;
        EXPECT_EQ(budget.Open(dir.file("log")), nullptr);
        EXPECT_EQ(errno, platform::kOverBudget);
    }
}

TEST(FileRead, TheBudgetKeepsTheReadBitsEveryFileHad) {
    TempDir dir;
    WriteFile(dir.file("public"), "x");
    WriteFile(dir.file("group"), "x");
    ::chmod(dir.file("group").c_str(), 0640);
    platform::ReadBudget budget(10, 1000);
    for (const char* name : {"public", "group"})
        std::fclose(budget.Open(dir.file(name)));
    EXPECT_EQ(budget.readableBits(), 0440u);
}

} // namespace
