#include "pages/expert/adv_primary.h"

#include "model/boot_file.h"
#include "model/reverse_map.h"
#include "model/zone.h"
#include "pages/expert/adv_zone_list.h"
#include "panel/invocation_state.h"
#include "platform/settings_store.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char* const kTitle = "Primary domains";
const char* const kGroup = "Primary";
const char* const kDomainHeader = "Domain Name";
const char* const kListFileHeader = "Database File Name";
const char* const kFileHeader = "File Name";
const char* const kAdd = "Add";
const char* const kSave = "Save";
const char* const kDelete = "Delete";

constexpr int kTabStop = 125;

QString ZoneLine(const CZone& zone) {
    return QString::fromStdString(zone.domain + "\t" + zone.fileName).toLower();
}

// The host name and domain of the TCP/IP settings; without a domain the name
// would end in a dot, an empty label in the mailbox.
std::string ServerName() {
    std::string name = platform::TcpipHostName();
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    return name;
}

} // namespace

ADV_Primary::ADV_Primary()
    : CDatabasePage(QString::fromLatin1(kTitle), kHelpContext, DatabaseMode::Expert),
      m_zones(new ui::ListBox(ui::ItemOrder::Sorted, this)), m_domain(new QLineEdit(this)),
      m_file(new QLineEdit(this)), m_add(new QPushButton(QString::fromLatin1(kAdd), this)),
      m_save(new QPushButton(QString::fromLatin1(kSave), this)),
      m_delete(new QPushButton(QString::fromLatin1(kDelete), this)), m_exchange(this) {
    m_zones->setAccessibleName(QString::fromLatin1(kGroup));
    m_domain->setAccessibleName(QString::fromLatin1(kDomainHeader));
    m_file->setAccessibleName(QString::fromLatin1(kFileHeader));
    m_zones->setTabStops({kTabStop});
    for (QPushButton* button : {m_add, m_save, m_delete})
        button->setEnabled(false);
    m_exchange.text(m_domain, m_strDomain);
    m_exchange.text(m_file, m_strFile);

    auto* group = new QGroupBox(QString::fromLatin1(kGroup), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new ZoneListHeaders(m_zones,
                                        {{0, QString::fromLatin1(kDomainHeader)},
                                         {1, QString::fromLatin1(kListFileHeader)}},
                                        group),
                    0, 0, 1, 2);
    grid->addWidget(m_zones, 1, 0, 1, 2);
    grid->addWidget(FieldHeader(kDomainHeader, m_domain, group), 2, 0);
    grid->addWidget(FieldHeader(kFileHeader, m_file, group), 2, 1);
    grid->addWidget(m_domain, 3, 0);
    grid->addWidget(m_file, 3, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_add, m_save, m_delete})
        buttons->addWidget(button);
    grid->addLayout(buttons, 4, 0, 1, 2);
    (new QVBoxLayout(this))->addWidget(group);

    connect(m_zones, &ui::ListBox::selectionChangedByUser, this, &ADV_Primary::SelectZone);
    connect(m_domain, &QLineEdit::textEdited, this, &ADV_Primary::EntryCheck);
    connect(m_file, &QLineEdit::textEdited, this, &ADV_Primary::EntryCheck);
    connect(m_add, &QPushButton::clicked, this, &ADV_Primary::AddZone);
    connect(m_save, &QPushButton::clicked, this, &ADV_Primary::EndEdit);
    connect(m_delete, &QPushButton::clicked, this, &ADV_Primary::DeleteZone);
}

void ADV_Primary::onInitDialog() {
    FillZoneList(*m_zones, g_pBootFile->zones, kZonePrimary, ZoneLine);
}

bool ADV_Primary::onSetActive() {
    FollowModel();
    return CDatabasePage::onSetActive();
}

bool ADV_Primary::onApply() {
    const bool applied = CDatabasePage::onApply();
    FollowModel();
    return applied;
}

void ADV_Primary::SelectZone() {
    const int line = m_zones->currentSelection();
    if (line < 0)
        return;
    m_pCurrentZone = m_zones->itemPointer<CZone>(line);
    m_strDomain = QString::fromStdString(m_pCurrentZone->domain);
    m_strFile = QString::fromStdString(m_pCurrentZone->fileName);
    m_add->setEnabled(false);
    m_delete->setEnabled(true);
    m_save->setEnabled(true);
    m_exchange.toControls();
}

void ADV_Primary::EntryCheck() {
    m_exchange.fromControls();
    for (QPushButton* button : {m_add, m_save, m_delete})
        button->setEnabled(false);
    m_add->setEnabled(!m_strDomain.isEmpty() && !m_strFile.isEmpty());
}

void ADV_Primary::AddZone() {
    m_exchange.fromControls();
    auto added = std::make_unique<CZone>();
    added->kind = kZonePrimary;
    added->domain = m_strDomain.toStdString();
    added->fileName = m_strFile.toStdString();
    if (!added->AttachSorted(&g_pBootFile->zones))
        return EndEdit();
    CZone* zone = added.release();
    m_zones->setItemPointer(m_zones->addString(ZoneLine(*zone)), zone);
    zone->Load();
    if (zone->records.GetCount() == 0) {
        const std::string server = ServerName();
        AddApexRecords(*zone, server, "hostmaster." + server);
    }
    MarkPageModified(true);
    EndEdit();
}

void ADV_Primary::EndEdit() {
    m_pCurrentZone = nullptr;
    m_strDomain.clear();
    m_strFile.clear();
    for (QPushButton* button : {m_add, m_save, m_delete})
        button->setEnabled(false);
    m_zones->setCurrentSelection(-1);
    m_exchange.toControls();
}

void ADV_Primary::DeleteZone() {
    const int line = m_zones->currentSelection();
    if (line < 0)
        return;
    CZone* zone = m_zones->itemPointer<CZone>(line);
    m_zones->deleteString(line);
    delete zone;
    EndEdit();
    MarkPageModified(true);
}

void ADV_Primary::FollowModel() {
    if (!isCreated() || ZoneListInStep(*m_zones, g_pBootFile->zones, kZonePrimary, ZoneLine))
        return;
    FillZoneList(*m_zones, g_pBootFile->zones, kZonePrimary, ZoneLine);
    EndEdit();
}
