/*
 * Exercises the file helpers on real files in temporary directories. Changing directory answers 0
 * or an errno value, while the existence checks and the copy answer true or false. The copy tests
 * also look at what is left on disk after a refusal, since a failed copy must neither touch an
 * existing target nor leave a new one.
 */
#include "platform/file_system.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(FileSystem, CurrentDirectoryChangesAndReportsErrors) {
    TempDir dir;
    // The current directory belongs to the whole process, so it is put back before the temporary
    // directory goes away and later tests run.
    const std::string before = platform::GetCurrentDirectory();
    ASSERT_EQ(platform::SetCurrentDirectory(dir.path()), 0);
    EXPECT_EQ(platform::GetCurrentDirectory(), dir.path());
    EXPECT_EQ(platform::SetCurrentDirectory(dir.file("missing")), ENOENT);
    ASSERT_EQ(platform::SetCurrentDirectory(before), 0);
}

TEST(FileSystem, ExistsAndRegularFile) {
    TempDir dir;
    WriteFile(dir.file("a"), "x");
    EXPECT_TRUE(platform::FileExists(dir.file("a")));
    EXPECT_TRUE(platform::IsRegularFile(dir.file("a")));
    // A directory exists without being a regular file, and so does the device /dev/null below.
    EXPECT_TRUE(platform::FileExists(dir.path()));
    EXPECT_FALSE(platform::IsRegularFile(dir.path()));
    EXPECT_FALSE(platform::FileExists(dir.file("missing")));
    EXPECT_FALSE(platform::IsRegularFile("/dev/null"));
}

TEST(FileSystem, CopyNeverOverwrites) {
    TempDir dir;
    const std::string content(200000, 'z');
    WriteFile(dir.file("from"), content);
    WriteFile(dir.file("kept"), "old");
    EXPECT_TRUE(platform::CopyFileNoOverwrite(dir.file("from"), dir.file("to")));
    EXPECT_EQ(ReadFile(dir.file("to")), content);
    // The refusal must come before the target is changed, which the old content proves.
    EXPECT_FALSE(platform::CopyFileNoOverwrite(dir.file("from"), dir.file("kept")));
    EXPECT_EQ(ReadFile(dir.file("kept")), "old");
    EXPECT_FALSE(platform::CopyFileNoOverwrite(dir.file("missing"), dir.file("new")));
    EXPECT_FALSE(platform::FileExists(dir.file("new")));
}

TEST(FileSystem, CopyOfAnUnreadableSourceLeavesNoPartialFile) {
    TempDir dir;
    // A directory opens but cannot be read.
    EXPECT_FALSE(platform::CopyFileNoOverwrite(dir.path(), dir.file("to")));
    EXPECT_FALSE(platform::FileExists(dir.file("to")));
}

TEST(FileSystem, DirectoryOfCutsAtTheLastSlash) {
    const struct {
        const char* path;
        const char* directory;
    } cases[] = {
        {"/srv/root/system32/drivers/etc/named.boot", "/srv/root/system32/drivers/etc"},
        {"etc/named.boot", "etc"},
        {"named.boot", ""},
        {"/named.boot", "/"},
        {"/srv/", "/srv"},
    };
    // The root keeps its slash, so "/named.boot" gives "/", while a bare name gives an empty
    // string. A final slash is itself the last one: "/srv/" gives "/srv".
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DirectoryOf(c.path), c.directory) << c.path;
    }
}

} // namespace
