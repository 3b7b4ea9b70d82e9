/*
 * Keeps the primary zones of g_pBootFile in step with a two-column list and two entry fields. Text
 * goes from the fields through m_exchange into the string members, and AddZone builds the zone
 * from those. Selecting and deleting are left to the base page, which is given ZoneLine to write a
 * line.
 */
#include "pages/expert/adv_primary.h"

#include "model/boot_file.h"
#include "model/reverse_map.h"
#include "model/zone.h"
#include "panel/invocation_state.h"
#include "platform/settings_store.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const char* const kTitle = "Primary domains";
const char* const kGroup = "Primary";
const char* const kDomainHeader = "Domain Name";
const char* const kListFileHeader = "Database File Name";
const char* const kFileHeader = "File Name";

constexpr int kTabStop = 125;

// Lower case is for display only; the zone keeps its spelling, which ShowZone puts in the fields.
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
    : AdvZonePage(QString::fromLatin1(kTitle), kHelpContext, kZonePrimary, ZoneLine),
      m_domain(new QLineEdit(this)), m_file(new QLineEdit(this)) {
    m_zones->setTabStops({kTabStop});
    m_exchange.text(m_domain, m_strDomain);
    m_exchange.text(m_file, m_strFile);
    Build(kGroup, {{0, kDomainHeader}, {1, kListFileHeader}},
          {{kDomainHeader, m_domain}, {kFileHeader, m_file}});
}

void ADV_Primary::ShowZone(const CZone& zone) {
    m_strDomain = QString::fromStdString(zone.domain);
    m_strFile = QString::fromStdString(zone.fileName);
}

void ADV_Primary::ClearFields() {
    m_strDomain.clear();
    m_strFile.clear();
}

void ADV_Primary::EntryCheck() {
    m_exchange.fromControls();
    // Save stays off even with a zone selected, since SaveZone changes nothing here.
    SetButtons(!m_strDomain.isEmpty() && !m_strFile.isEmpty(), false, false);
}

void ADV_Primary::AddZone() {
    m_exchange.fromControls();
    auto added = std::make_unique<CZone>();
    added->kind = kZonePrimary;
    added->domain = m_strDomain.toStdString();
    added->fileName = m_strFile.toStdString();
    // A zone the list does not accept is still owned by the unique_ptr and is destroyed on return,
    // with no line added and no change marked.
    if (!added->AttachSorted(&g_pBootFile->zones))
        return EndEdit();
    // The zone now belongs to the boot file's list, so the unique_ptr must let go of it.
    CZone* zone = added.release();
    AddLine(zone);
    zone->Load();
    // Counted after Load, so that a file which already has records keeps them. For a server
    // "ns.example.com" the mailbox becomes "hostmaster.ns.example.com".
    if (zone->records.GetCount() == 0) {
        const std::string server = ServerName();
        AddApexRecords(*zone, server, "hostmaster." + server);
    }
    MarkPageModified(true);
    EndEdit();
}
