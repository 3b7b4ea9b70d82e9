#include "pages/expert/adv_secondary.h"

#include "model/boot_file.h"
#include "model/zone.h"
#include "pages/expert/adv_entry_list.h"
#include "pages/expert/adv_zone_list.h"
#include "panel/invocation_state.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char* const kTitle = "Secondary Domains";
const char* const kGroup = "Secondary";
const char* const kDomainHeader = "Domain Name";
const char* const kMastersHeader = "Source IP";
const char* const kFileHeader = "Backup file";
const char* const kAdd = "Add";
const char* const kSave = "Save";
const char* const kDelete = "Delete";

// The fields a selected zone replaces: its first two masters.
constexpr int kMasterFields = 2;

QString MasterText(const CZone& zone, int index) {
    const Address* master = ElementAt<Address>(zone.masters, index);
    return master != nullptr ? QString::fromStdString(master->GetText()) : QString();
}

QString ZoneLine(const CZone& zone) {
    return QString::fromStdString(zone.domain) + QLatin1Char('\t') + MasterText(zone, 0) +
           QLatin1Char('\t') + MasterText(zone, 1) + QLatin1Char('\t') +
           QString::fromStdString(zone.fileName);
}

QLineEdit* Field(const char* accessibleName, const char* objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(QString::fromLatin1(accessibleName));
    field->setObjectName(QString::fromLatin1(objectName));
    return field;
}

} // namespace

ADV_Secondary::ADV_Secondary()
    : CDatabasePage(QString::fromLatin1(kTitle), kHelpContext, DatabaseMode::Expert),
      m_zones(new ui::ListBox(ui::ItemOrder::Sorted, this)),
      m_domain(Field(kDomainHeader, "domainName", this)),
      m_master1(Field(kMastersHeader, "firstMaster", this)),
      m_master2(Field(kMastersHeader, "secondMaster", this)),
      m_file(Field(kFileHeader, "backupFile", this)),
      m_add(new QPushButton(QString::fromLatin1(kAdd), this)),
      m_save(new QPushButton(QString::fromLatin1(kSave), this)),
      m_delete(new QPushButton(QString::fromLatin1(kDelete), this)), m_exchange(this) {
    m_zones->setAccessibleName(QString::fromLatin1(kGroup));
    m_zones->setTabStops({60, 120, 180});
    for (QPushButton* button : {m_add, m_save, m_delete})
        button->setEnabled(false);
    m_exchange.text(m_domain, m_strDomain);
    m_exchange.text(m_master1, m_strMaster1);
    m_exchange.text(m_master2, m_strMaster2);
    m_exchange.text(m_file, m_strFile);

    auto* group = new QGroupBox(QString::fromLatin1(kGroup), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new ZoneListHeaders(m_zones,
                                        {{0, QString::fromLatin1(kDomainHeader)},
                                         {1, QString::fromLatin1(kMastersHeader)},
                                         {3, QString::fromLatin1(kFileHeader)}},
                                        group),
                    0, 0, 1, 4);
    grid->addWidget(m_zones, 1, 0, 1, 4);
    grid->addWidget(FieldHeader(kDomainHeader, m_domain, group), 2, 0);
    grid->addWidget(FieldHeader(kMastersHeader, m_master1, group), 2, 1, 1, 2);
    grid->addWidget(FieldHeader(kFileHeader, m_file, group), 2, 3);
    int column = 0;
    for (QLineEdit* field : {m_domain, m_master1, m_master2, m_file})
        grid->addWidget(field, 3, column++);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_add, m_save, m_delete})
        buttons->addWidget(button);
    grid->addLayout(buttons, 4, 0, 1, 4);
    (new QVBoxLayout(this))->addWidget(group);

    connect(m_zones, &ui::ListBox::selectionChangedByUser, this, &ADV_Secondary::SelectZone);
    for (QLineEdit* field : {m_domain, m_master1, m_master2, m_file})
        connect(field, &QLineEdit::textEdited, this, &ADV_Secondary::EntryCheck);
    connect(m_add, &QPushButton::clicked, this, &ADV_Secondary::AddZone);
    connect(m_save, &QPushButton::clicked, this, &ADV_Secondary::StoreToZone);
    connect(m_delete, &QPushButton::clicked, this, &ADV_Secondary::DeleteZone);
}

void ADV_Secondary::onInitDialog() {
    FillZoneList(*m_zones, g_pBootFile->zones, kZoneSecondary, ZoneLine);
}

bool ADV_Secondary::onSetActive() {
    if (!ZoneListInStep(*m_zones, g_pBootFile->zones, kZoneSecondary, ZoneLine)) {
        FillZoneList(*m_zones, g_pBootFile->zones, kZoneSecondary, ZoneLine);
        EndEdit();
    }
    return CDatabasePage::onSetActive();
}

void ADV_Secondary::SelectZone() {
    const int line = m_zones->currentSelection();
    if (line < 0)
        return;
    m_pCurrentZone = m_zones->itemPointer<CZone>(line);
    m_strDomain = QString::fromStdString(m_pCurrentZone->domain);
    m_strFile = QString::fromStdString(m_pCurrentZone->fileName);
    m_strMaster1 = MasterText(*m_pCurrentZone, 0);
    m_strMaster2 = MasterText(*m_pCurrentZone, 1);
    m_save->setEnabled(true);
    m_delete->setEnabled(true);
    m_add->setEnabled(false);
    m_exchange.toControls();
}

// An edit of the selected zone's fields may still be saved into it.
void ADV_Secondary::EntryCheck() {
    m_exchange.fromControls();
    const bool complete = FieldsComplete();
    m_add->setEnabled(complete);
    m_save->setEnabled(complete && m_pCurrentZone != nullptr);
    m_delete->setEnabled(false);
}

void ADV_Secondary::AddZone() {
    m_exchange.fromControls();
    auto zone = std::make_unique<CZone>();
    zone->kind = kZoneSecondary;
    zone->domain = m_strDomain.toStdString();
    zone->fileName = m_strFile.toStdString();
    if (!MastersFromFields(zone->masters))
        return;
    const int line = m_zones->addString(ZoneLine(*zone));
    m_zones->setItemPointer(line, zone.get());
    zone.release()->AttachSorted(&g_pBootFile->zones);
    MarkPageModified(true);
    EndEdit();
}

void ADV_Secondary::StoreToZone() {
    m_exchange.fromControls();
    if (m_pCurrentZone == nullptr)
        return EndEdit();
    TList masters;
    if (!MastersFromFields(masters))
        return;
    CZone& zone = *m_pCurrentZone;
    for (int i = 0; i < kMasterFields && zone.masters.GetCount() > 0; ++i)
        delete zone.masters.GetAt(0);
    for (int i = masters.GetCount() - 1; i >= 0; --i) {
        TLnk* master = masters.GetAt(i);
        masters.RemoveAt(i);
        master->Attach(&zone.masters, -1);
    }
    zone.domain = m_strDomain.toStdString();
    zone.fileName = m_strFile.toStdString();
    m_zones->setString(LineOfZone(*m_zones, &zone), ZoneLine(zone));
    MarkPageModified(true);
    EndEdit();
}

void ADV_Secondary::EndEdit() {
    m_strDomain.clear();
    m_strMaster1.clear();
    m_strMaster2.clear();
    m_strFile.clear();
    m_pCurrentZone = nullptr;
    m_zones->setCurrentSelection(-1);
    for (QPushButton* button : {m_add, m_save, m_delete})
        button->setEnabled(false);
    m_exchange.toControls();
}

void ADV_Secondary::DeleteZone() {
    const int line = m_zones->currentSelection();
    if (line < 0)
        return;
    delete m_zones->itemPointer<CZone>(line);
    m_zones->deleteString(line);
    MarkPageModified(true);
    EndEdit();
}

// The first field's master goes in sorted place and the second's after it,
// so that an empty list takes them in field order.
bool ADV_Secondary::MastersFromFields(TList& masters) const {
    std::unique_ptr<Address> first;
    std::unique_ptr<Address> second;
    if (!m_strMaster1.isEmpty() && !(first = NewAddressFromEntry(m_strMaster1)))
        return false;
    if (!m_strMaster2.isEmpty() && !(second = NewAddressFromEntry(m_strMaster2)))
        return false;
    if (first)
        first.release()->AttachSorted(&masters);
    if (second)
        second.release()->Attach(&masters, 1);
    return true;
}

bool ADV_Secondary::FieldsComplete() const {
    return !m_strDomain.isEmpty() && !m_strFile.isEmpty() &&
           (!m_strMaster1.isEmpty() || !m_strMaster2.isEmpty());
}
