/*
 * Lists the secondary zones of g_pBootFile and edits their domain, backup file and first two
 * master addresses. The fields pass through m_exchange into string members; AddZone makes a zone
 * of them, and SaveZone writes them into the selected one. Both have MastersFromFields parse the
 * addresses first, so a mistyped address stops them before the model changes and leaves the edit
 * open.
 */
#include "pages/expert/adv_secondary.h"

#include "model/boot_file.h"
#include "model/zone.h"
#include "pages/expert/adv_entry_list.h"
#include "panel/invocation_state.h"

#include <QLineEdit>

namespace {

const char* const kTitle = "Secondary Domains";
const char* const kGroup = "Secondary";
const char* const kDomainHeader = "Domain Name";
const char* const kMastersHeader = "Source IP";
const char* const kFileHeader = "Backup file";

// The fields a selected zone replaces: its first two masters.
constexpr int kMasterFields = 2;

QString MasterText(const CZone& zone, int index) {
    // An index past the last master gives null and so an empty text, which lets callers ask for
    // the second master of a zone with only one.
    const Address* master = ElementAt<Address>(zone.masters, index);
    return master != nullptr ? QString::fromStdString(master->GetText()) : QString();
}

QString ZoneLine(const CZone& zone) {
    return QString::fromStdString(zone.domain) + QLatin1Char('\t') + MasterText(zone, 0) +
           QLatin1Char('\t') + MasterText(zone, 1) + QLatin1Char('\t') +
           QString::fromStdString(zone.fileName);
}

QLineEdit* NamedField(const char* accessibleName, const char* objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(QString::fromLatin1(accessibleName));
    field->setObjectName(QString::fromLatin1(objectName));
    return field;
}

} // namespace

ADV_Secondary::ADV_Secondary()
    : AdvZonePage(QString::fromLatin1(kTitle), kHelpContext, kZoneSecondary, ZoneLine),
      m_domain(NamedField(kDomainHeader, "domainName", this)),
      m_master1(NamedField(kMastersHeader, "firstMaster", this)),
      m_master2(NamedField(kMastersHeader, "secondMaster", this)),
      m_file(NamedField(kFileHeader, "backupFile", this)) {
    m_zones->setTabStops({60, 120, 180});
    m_exchange.text(m_domain, m_strDomain);
    m_exchange.text(m_master1, m_strMaster1);
    m_exchange.text(m_master2, m_strMaster2);
    m_exchange.text(m_file, m_strFile);
    // The masters' header stands at column 1 and covers column 2 as well, hence the jump to 3. The
    // second master field likewise has no label of its own.
    Build(kGroup, {{0, kDomainHeader}, {1, kMastersHeader}, {3, kFileHeader}},
          {{kDomainHeader, m_domain},
           {kMastersHeader, m_master1},
           {nullptr, m_master2},
           {kFileHeader, m_file}});
}

void ADV_Secondary::ShowZone(const CZone& zone) {
    m_strDomain = QString::fromStdString(zone.domain);
    m_strFile = QString::fromStdString(zone.fileName);
    m_strMaster1 = MasterText(zone, 0);
    m_strMaster2 = MasterText(zone, 1);
}

void ADV_Secondary::ClearFields() {
    m_strDomain.clear();
    m_strMaster1.clear();
    m_strMaster2.clear();
    m_strFile.clear();
}

// An edit of the selected zone's fields may still be saved into it.
void ADV_Secondary::EntryCheck() {
    m_exchange.fromControls();
    const bool complete = FieldsComplete();
    SetButtons(complete, complete && m_pCurrentZone != nullptr, false);
}

void ADV_Secondary::AddZone() {
    m_exchange.fromControls();
    auto zone = std::make_unique<CZone>();
    zone->kind = kZoneSecondary;
    zone->domain = m_strDomain.toStdString();
    zone->fileName = m_strFile.toStdString();
    // On a refusal the unfinished zone is destroyed with its unique_ptr.
    if (!MastersFromFields(zone->masters))
        return;
    zone->AttachSorted(&g_pBootFile->zones);
    AddLine(zone.release());
    MarkPageModified(true);
    EndEdit();
}

void ADV_Secondary::SaveZone() {
    m_exchange.fromControls();
    if (m_pCurrentZone == nullptr)
        return EndEdit();
    // Parsed into a separate list, so the zone keeps its old masters when an address is refused.
    TList masters;
    if (!MastersFromFields(masters))
        return;
    CZone& zone = *m_pCurrentZone;
    // Each delete takes the master out of the list as well, so index 0 is next the former second
    // one. Of three masters the third survives, as the fields do not show it. The count test
    // covers zones with fewer than two.
    for (int i = 0; i < kMasterFields && zone.masters.GetCount() > 0; ++i)
        delete zone.masters.GetAt(0);
    // Going from the last to the first keeps the remaining indexes valid while entries are taken
    // out. Each master must leave the local list before it joins the zone's.
    for (int i = masters.GetCount() - 1; i >= 0; --i) {
        TLnk* master = masters.GetAt(i);
        masters.RemoveAt(i);
        master->Attach(&zone.masters, -1);
    }
    zone.domain = m_strDomain.toStdString();
    zone.fileName = m_strFile.toStdString();
    m_zones->setString(LineOfZone(&zone), ZoneLine(zone));
    MarkPageModified(true);
    EndEdit();
}

// The first field's master goes in sorted place and the second's after it,
// so that an empty list takes them in field order.
bool ADV_Secondary::MastersFromFields(TList& masters) const {
    // Both texts are parsed before either address is attached, so a bad second one leaves the
    // caller's list untouched and the first is freed. An empty field is skipped, not refused.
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
    // One master is enough, and it may be in either field.
    return !m_strDomain.isEmpty() && !m_strFile.isEmpty() &&
           (!m_strMaster1.isEmpty() || !m_strMaster2.isEmpty());
}
