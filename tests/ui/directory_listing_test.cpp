/*
 * Checks how directories and drives are listed as bracketed entries, and how such an entry is
 * turned back into a name. The listings run against a temporary directory and the real root, so
 * the host needs a /tmp.
 */
#include "test_support.h"
#include "ui/combo_box.h"
#include "ui/directory_listing.h"
#include "ui/list_box.h"

#include <QLabel>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

QStringList Lines(const ui::ListBox& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.text(i);
    return lines;
}

TEST(DirectoryListing, ListsParentAndSubdirectoriesInBrackets) {
    testing_support::TempDir dir;
    // The names cover capitals, a blank and a leading dot; the dotted one must not be listed, and
    // neither must the plain file below.
    for (const char* sub : {"zones", "Backup", ".hidden", "with blank"})
        std::filesystem::create_directories(dir.file(sub));
    testing_support::WriteFile(dir.file("named.boot"), "");
    // A link to a directory has to be listed like a directory.
    std::filesystem::create_directory_symlink(dir.file("zones"), dir.file("linked"));

    ui::ListBox list(ui::ItemOrder::Sorted);
    // An entry from before must be gone after the listing, which replaces the contents.
    list.addString("[stale]");
    QLabel path;
    EXPECT_TRUE(
        ui::ListDirectories(&list, QString::fromStdString(dir.path() + "/zones/../"), &path));
    EXPECT_EQ(Lines(list),
              (QStringList{"[..]", "[Backup]", "[linked]", "[with blank]", "[zones]"}));
    EXPECT_EQ(path.text(), QString::fromStdString(dir.path()));

    EXPECT_TRUE(ui::ListDirectories(&list, "/", &path));
    EXPECT_FALSE(Lines(list).contains("[..]")) << "the top has no parent";
    EXPECT_TRUE(Lines(list).contains("[tmp]"));
    EXPECT_EQ(path.text(), "/");

    // A directory that cannot be listed gives false, yet the list is still replaced and offers the
    // way up.
    EXPECT_FALSE(ui::ListDirectories(&list, QString::fromStdString(dir.file("missing"))));
    EXPECT_EQ(Lines(list), (QStringList{"[..]"}));
}

TEST(DirectoryListing, TheOneDriveIsTheTopAndEntriesGiveBackTheirNames) {
    ui::ComboBox drives(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted);
    drives.addString("old");
    ui::ListDrives(&drives);
    ASSERT_EQ(drives.count(), 1);
    EXPECT_EQ(drives.text(0), "[-/-]");
    EXPECT_EQ(ui::DriveOfEntry(drives.text(0)), "/");
    EXPECT_EQ(ui::DirectoryOfEntry("[with blank]"), "with blank");
    EXPECT_EQ(ui::DirectoryOfEntry("[..]"), "..");
    // Joining both results checks at once that neither function takes an entry that is empty,
    // unbracketed or cut short.
    for (const char* neither : {"", "[]", "zones", "[-/"})
        EXPECT_EQ(ui::DirectoryOfEntry(neither) + ui::DriveOfEntry(neither), "") << neither;
}

} // namespace
