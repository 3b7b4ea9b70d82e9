// Directory listings into list and combo boxes, in the system's entry forms:
// a drive entry is "[-", the drive, "-]"; a directory entry is its name in
// square brackets, and "[..]" stands for the parent. On Linux the one drive is
// the top of the file system, "/".
#pragma once

#include <QString>

class QLabel;

namespace ui {

class ComboBox;
class ListBox;

// Replaces the entries of `combo` with the drive entries.
void ListDrives(ComboBox* combo);

// Replaces the lines of `list` with the subdirectories of `path`, hidden ones
// (a leading dot) left out, after "[..]" unless `path` is the top; writes the
// absolute path into `pathLabel` when one is given. Answers false when the
// directory cannot be read (only "[..]" is listed then).
bool ListDirectories(ListBox* list, const QString& path, QLabel* pathLabel = nullptr);

// The drive and the directory name that entries stand for: "[-/-]" gives "/",
// "[zones]" gives "zones"; "" for a text of neither form.
QString DriveOfEntry(const QString& entry);
QString DirectoryOfEntry(const QString& entry);

} // namespace ui
