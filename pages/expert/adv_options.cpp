/*
 * Loads the directory, the two switches and the two address lists from g_pBootFile, and writes a
 * change of directory or check box back to it at once, marking the page modified. onInitDialog
 * fills working copies and controls from the model; afterwards a click goes from control to
 * working copy to model. Both directory handlers end in StoreDirectory, which gives
 * m_strDirectory, the model and the process's current directory the same path. The address lists
 * work on their own and only report here that they were modified.
 */
#include "pages/expert/adv_options.h"

#include "model/boot_file.h"
#include "pages/expert/adv_entry_list.h"
#include "panel/invocation_state.h"
#include "platform/file_system.h"
#include "ui/directory_listing.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char* const kTitle = "General Options";
const char* const kDirectoryGroup = "Database Directory";
const char* const kFeaturesGroup = "Special features";
const char* const kNoRecurse = "No Recurse";
const char* const kFakeIQuery = "Fake IQuery";
const char* const kSortGroup = "Sort List";
const char* const kSortEntry = "Sort IP mask";
const char* const kBogusGroup = "Bogus NS";
const char* const kBogusEntry = "Bogus server IP address";
const char* const kDriveList = "Drive";
const char* const kDirectoryList = "Directories";
const char* const kParentLine = "[..]";

constexpr char kSeparator = '/';

// "[..]": the path cut at its last separator, and the top kept as "/". A
// trailing separator is no level of its own.
std::string ParentDirectory(std::string path) {
    // Stopping at one character leaves "/" whole and keeps back() away from an empty string.
    while (path.size() > 1 && path.back() == kSeparator)
        path.pop_back();
    const std::size_t last = path.rfind(kSeparator);
    // "/var/named/" has lost its trailing separator by now and is cut at index 4 to "/var". "/var"
    // is cut at index 0 to nothing, and the test below turns that into "/".
    path.erase(last == std::string::npos ? path.size() : last);
    if (path.find(kSeparator) == std::string::npos)
        path += kSeparator;
    return path;
}

std::string ChildDirectory(std::string path, const std::string& name) {
    // The separator is added only where none stands: "/" and "var" give "/var", "/var" and "named"
    // give "/var/named". An empty path counts as the top.
    if (path.empty() || path.back() != kSeparator)
        path += kSeparator;
    return path + name;
}

} // namespace

// Both entry lists are built on lists inside g_pBootFile, so the boot file must exist before this
// page is constructed.
ADV_Options::ADV_Options()
    : CDatabasePage(QString::fromLatin1(kTitle), kHelpContext, DatabaseMode::Expert),
      m_drives(new ui::ComboBox(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted, this)),
      m_path(new QLabel(this)), m_directories(new ui::ListBox(ui::ItemOrder::Sorted, this)),
      m_noRecurse(new QCheckBox(QString::fromLatin1(kNoRecurse), this)),
      m_fakeIQuery(new QCheckBox(QString::fromLatin1(kFakeIQuery), this)),
      m_sortList(new AdvEntryList(QString::fromLatin1(kSortGroup), QString::fromLatin1(kSortEntry),
                                  AddressEntryRules(), g_pBootFile->sortList, this)),
      m_bogusList(new AdvEntryList(QString::fromLatin1(kBogusGroup),
                                   QString::fromLatin1(kBogusEntry), AddressEntryRules(),
                                   g_pBootFile->bogusNs, this)),
      m_exchange(this) {
    m_drives->setAccessibleName(QString::fromLatin1(kDriveList));
    m_directories->setAccessibleName(QString::fromLatin1(kDirectoryList));
    m_path->setAccessibleName(QString::fromLatin1(kDirectoryGroup));
    // The exchange ties each box to its bool here; toControls and fromControls later move both
    // pairs together.
    m_exchange.check(m_noRecurse, m_bNoRecurse);
    m_exchange.check(m_fakeIQuery, m_bFakeIQuery);

    auto* directory = new QGroupBox(QString::fromLatin1(kDirectoryGroup), this);
    auto* directoryLayout = new QVBoxLayout(directory);
    directoryLayout->addWidget(m_drives);
    directoryLayout->addWidget(m_path);
    directoryLayout->addWidget(m_directories);
    auto* features = new QGroupBox(QString::fromLatin1(kFeaturesGroup), this);
    auto* featuresLayout = new QVBoxLayout(features);
    featuresLayout->addWidget(m_noRecurse);
    featuresLayout->addWidget(m_fakeIQuery);

    auto* layout = new QGridLayout(this);
    layout->addWidget(directory, 0, 0);
    layout->addWidget(features, 1, 0);
    layout->addWidget(m_sortList, 0, 1, 2, 1);
    layout->addWidget(m_bogusList, 0, 2, 2, 1);

    connect(m_directories, &ui::ListBox::lineDoubleClicked, this, &ADV_Options::EnterDirectory);
    connect(m_drives, &ui::ComboBox::selectionChangedByUser, this, &ADV_Options::ChangeDrive);
    // clicked comes from the user's action and not from setChecked, so setting the boxes from code
    // does not run CopyCheckBoxes or mark the page modified.
    connect(m_noRecurse, &QCheckBox::clicked, this, &ADV_Options::CopyCheckBoxes);
    connect(m_fakeIQuery, &QCheckBox::clicked, this, &ADV_Options::CopyCheckBoxes);
    for (AdvEntryList* list : {m_sortList, m_bogusList})
        connect(list, &AdvEntryList::modified, this, [this] { MarkPageModified(true); });
}

void ADV_Options::onInitDialog() {
    m_sortList->Fill();
    m_bogusList->Fill();
    // The model keeps numbers: any value but 0 shows as checked, and CopyCheckBoxes writes back 1
    // or 0.
    m_bNoRecurse = g_pBootFile->noRecursion != 0;
    m_bFakeIQuery = g_pBootFile->fakeIQuery != 0;
    m_sortList->ResetEntry();
    m_bogusList->ResetEntry();
    m_strDirectory = g_pBootFile->directory;
    platform::SetCurrentDirectory(m_strDirectory);
    ui::ListDrives(m_drives);
    // front() needs at least one character. For "/var/named" the text looked up is "[-/".
    if (!m_strDirectory.empty())
        m_drives->selectString(QStringLiteral("[-") + QChar::fromLatin1(m_strDirectory.front()));
    ListDirectory();
    // The boxes change only here, so the bools must have been read from the model before.
    m_exchange.toControls();
}

void ADV_Options::EnterDirectory() {
    const int line = m_directories->currentSelection();
    if (line < 0)
        return;
    // The new path starts from the model's directory, not from the label: with "/var" stored, the
    // parent line leads to "/" and an entry for "named" to "/var/named".
    const QString text = m_directories->text(line);
    if (text.compare(QString::fromLatin1(kParentLine), Qt::CaseInsensitive) == 0)
        StoreDirectory(ParentDirectory(g_pBootFile->directory));
    else
        StoreDirectory(
            ChildDirectory(g_pBootFile->directory, ui::DirectoryOfEntry(text).toStdString()));
}

// The one drive of the file system is its top.
void ADV_Options::ChangeDrive() {
    const int entry = m_drives->currentSelection();
    if (entry < 0)
        return;
    platform::SetCurrentDirectory(ui::DriveOfEntry(m_drives->text(entry)).toStdString());
    // The path is read back after the change, so the model gets the directory the process is
    // really in, not the text of the drive entry.
    StoreDirectory(platform::GetCurrentDirectory());
}

void ADV_Options::CopyCheckBoxes() {
    // Either box brings both values over, so one handler serves the two of them.
    m_exchange.fromControls();
    g_pBootFile->noRecursion = m_bNoRecurse ? 1 : 0;
    g_pBootFile->fakeIQuery = m_bFakeIQuery ? 1 : 0;
    MarkPageModified(true);
    m_exchange.toControls();
}

void ADV_Options::StoreDirectory(const std::string& path) {
    m_strDirectory = path;
    g_pBootFile->directory = m_strDirectory;
    platform::SetCurrentDirectory(m_strDirectory);
    ListDirectory();
    MarkPageModified(true);
}

void ADV_Options::ListDirectory() {
    ui::ListDirectories(m_directories, QString::fromStdString(m_strDirectory), m_path);
}
