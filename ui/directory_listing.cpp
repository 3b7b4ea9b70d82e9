/*
 * Turns subdirectories and the root into bracketed list entries, and such entries back into names.
 * ListDirectories first brings the path into one absolute form, gathers the lines, and then
 * replaces the list's content in one go.
 */
#include "ui/directory_listing.h"

#include "ui/combo_box.h"
#include "ui/list_box.h"

#include <QFile>
#include <QLabel>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ui {

namespace {

const char* const kParentEntry = "[..]";

bool Bracketed(const QString& entry) {
    return entry.size() > 2 && entry.startsWith(QLatin1Char('[')) &&
           entry.endsWith(QLatin1Char(']'));
}

} // namespace

void ListDrives(ComboBox* combo) {
    combo->resetContent();
    combo->addString(QStringLiteral("[-/-]"));
}

bool ListDirectories(ListBox* list, const QString& path, QLabel* pathLabel) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path directory = fs::absolute(QFile::encodeName(path).toStdString(), error);
    directory = directory.lexically_normal();
    // Normalizing can leave a trailing slash: "/a/b/.." becomes "/a/", whose last name is empty.
    // parent_path cuts that to "/a"; the root "/" has no relative part and stays whole.
    if (directory.has_relative_path() && !directory.has_filename())
        directory = directory.parent_path();

    std::vector<ItemLine> lines;
    if (directory != directory.root_path())
        lines.push_back({QString::fromLatin1(kParentEntry)});
    fs::directory_iterator entries(directory, fs::directory_options::skip_permission_denied, error);
    const bool readable = !error;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // A separate error code, so that an entry whose kind cannot be read is skipped without
        // ending the loop, which tests error.
        std::error_code kindError;
        if (name.empty() || name.front() == '.' || !entries->is_directory(kindError))
            continue;
        lines.push_back({QLatin1Char('[') + QFile::decodeName(name.c_str()) + QLatin1Char(']')});
    }
    list->resetContent();
    list->addStrings(std::move(lines));
    if (pathLabel != nullptr)
        pathLabel->setText(QFile::decodeName(directory.c_str()));
    return readable;
}

QString DriveOfEntry(const QString& entry) {
    // Shorter texts could share a dash between both marks, as "[-]" does. For "[-/-]" the result
    // is mid(2, 1), "/".
    if (entry.size() < 5 || !entry.startsWith(QLatin1String("[-")) ||
        !entry.endsWith(QLatin1String("-]")))
        return QString();
    return entry.mid(2, entry.size() - 4);
}

QString DirectoryOfEntry(const QString& entry) {
    return Bracketed(entry) ? entry.mid(1, entry.size() - 2) : QString();
}

} // namespace ui
