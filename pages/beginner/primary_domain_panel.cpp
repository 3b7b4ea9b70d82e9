/*
 * Shows and edits the SOA record, the name servers and the localhost address of a primary zone.
 * LoadFromZone needs m_pZone to be set; it fills the backup list directly but the texts only in
 * the members, so PushMembers has to follow. StoreToZone reads the controls back and updates or
 * creates the records. Backup servers do not wait for that: adding or deleting one changes the
 * zone's records at once, and each list line carries the pointer to its record.
 */
#include "pages/beginner/primary_domain_panel.h"

#include "model/zone.h"
#include "pages/beginner/beg_domain.h"
#include "pages/beginner/labelled_control.h"
#include "platform/ascii.h"
#include "platform/settings_store.h"
#include "ui/control_label.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using beginner::Labelled;
using ui::LabelFor;

namespace {

// Returns a record named after the zone and not yet in any list. The caller fills in the data and
// attaches it, or deletes it.
CRR* NewApexRecord(const CZone& zone, int type) {
    auto* record = new CRR;
    record->origin = zone.domain;
    record->ownerName = zone.domain;
    record->recordType = type;
    return record;
}

} // namespace

// m_pZone is still null while this runs, so the constructor only builds and binds controls; the
// zone's data arrives with LoadFromZone.
CPrimaryDomainPanel::CPrimaryDomainPanel(BEGDomain& owner, QWidget* parent)
    : CDomainPanel(owner, parent), m_dx(this), m_server(new QLineEdit(this)),
      m_email(new QLineEdit(this)), m_backups(new ui::ListBox(ui::ItemOrder::Unsorted, this)),
      m_host(new QLineEdit(this)), m_add(Labelled(new QPushButton(QStringLiteral("Add"), this),
                                                  QStringLiteral("Add"), "backupAdd")),
      m_delete(Labelled(new QPushButton(QStringLiteral("Delete"), this), QStringLiteral("Delete"),
                        "backupDelete")) {
    auto* group = new QGroupBox(QStringLiteral("Primary Domain"), this);
    auto* grid = new QGridLayout(group);
    m_server->setParent(group);
    m_email->setParent(group);
    grid->addWidget(LabelFor(m_server, QStringLiteral("Master DNS Server name :")), 0, 0);
    grid->addWidget(m_server, 0, 1);
    grid->addWidget(LabelFor(m_email, QStringLiteral("Administrators EMail :")), 1, 0);
    grid->addWidget(m_email, 1, 1);

    auto* backups = new QGroupBox(QStringLiteral("Backup Servers"), group);
    auto* inner = new QGridLayout(backups);
    m_backups->setParent(backups);
    m_backups->setAccessibleName(QStringLiteral("Backup Servers"));
    m_host->setParent(backups);
    m_add->setParent(backups);
    m_delete->setParent(backups);
    inner->addWidget(m_backups, 0, 0, 3, 1);
    inner->addWidget(LabelFor(m_host, QStringLiteral("Host Name:")), 0, 1);
    inner->addWidget(m_host, 1, 1, 1, 2);
    inner->addWidget(m_add, 2, 1);
    inner->addWidget(m_delete, 2, 2);
    grid->addWidget(backups, 2, 0, 1, 2);
    (new QVBoxLayout(this))->addWidget(group);
    m_add->setEnabled(false);
    m_delete->setEnabled(false);

    // Only the three texts go through the exchange; the backup list is filled and read directly.
    m_dx.text(m_server, m_strServer);
    m_dx.text(m_email, m_strEmail);
    m_dx.text(m_host, m_strHost);

    connect(m_backups, &ui::ListBox::selectionChangedByUser, this,
            &CPrimaryDomainPanel::BackupServerSelected);
    // textEdited is emitted for the user's typing but not for setText, so clearing the field from
    // code does not count as an edit.
    connect(m_host, &QLineEdit::textEdited, this, &CPrimaryDomainPanel::BackupNameEdited);
    connect(m_add, &QPushButton::clicked, this, &CPrimaryDomainPanel::AddBackupServer);
    connect(m_delete, &QPushButton::clicked, this, &CPrimaryDomainPanel::DeleteBackupServer);
}

void CPrimaryDomainPanel::LoadFromZone() {
    m_backups->resetContent();
    m_strServer.clear();
    m_strEmail.clear();
    m_pSoa = m_pMasterNs = m_pLocalhost = nullptr;
    // The loop below reads the record list, so a zone that has not been loaded is loaded first.
    if (!m_pZone->loaded)
        m_pZone->Load();
    for (int i = 0; i < m_pZone->records.GetCount(); ++i) {
        CRR* record = ElementAt<CRR>(m_pZone->records, i);
        // Records bearing the zone's own name are expected at the head of the list: the first
        // record of another name ends the scan, and anything after it is not looked at.
        if (!platform::EqualAsciiNoCase(record->ownerName, m_pZone->domain))
            break;
        if (record->recordType == kTypeSoa) {
            m_strServer = m_strSavedServer = QString::fromStdString(record->data1);
            m_strEmail = m_strSavedEmail = QString::fromStdString(record->data2);
            m_pSoa = record;
        } else if (record->recordType == kTypeNs) {
            // This relies on the SOA record coming before the NS records, since m_strServer is
            // empty until then. An NS record naming the master server is kept out of the backup
            // list; if several do, the last one is remembered.
            if (platform::EqualAsciiNoCase(record->data1, m_strServer.toStdString())) {
                m_pMasterNs = record;
                continue;
            }
            const int line = m_backups->addString(QString::fromStdString(record->data1));
            m_backups->setItemPointer(line, record);
        }
    }
    // The defaults go into the shown members and not into the saved copies, so on a newly made
    // panel StoreToZone finds a difference and marks the page modified. On a host named ns1, an
    // empty zone gets ns1 and hostmaster.ns1.
    if (m_strServer.isEmpty())
        m_strServer = QString::fromStdString(platform::TcpipHostName());
    if (m_strEmail.isEmpty())
        m_strEmail = QStringLiteral("hostmaster.") + m_strServer;
}

void CPrimaryDomainPanel::StoreToZone() {
    if (m_pZone == nullptr)
        return;
    ReadControls();
    // The saved copies serve only to decide whether the page is marked; the records below are
    // written in either case. Bringing the copies up to date keeps a second call from marking the
    // page again.
    if (m_strServer != m_strSavedServer) {
        m_owner.MarkPageModified(true);
        m_strSavedServer = m_strServer;
    }
    if (m_strEmail != m_strSavedEmail) {
        m_owner.MarkPageModified(true);
        m_strSavedEmail = m_strEmail;
    }
    StoreSoa();
    StoreMasterNs();
    StoreLocalhost();
}

void CPrimaryDomainPanel::StoreSoa() {
    // A zone loaded without an SOA record gets one here, and the pointer is kept so that a later
    // call updates the same record.
    if (m_pSoa == nullptr) {
        m_pSoa = NewApexRecord(*m_pZone, kTypeSoa);
        m_pSoa->AttachSorted(&m_pZone->records);
    }
    m_pSoa->data1 = m_strServer.toStdString();
    m_pSoa->data2 = m_strEmail.toStdString();
}

void CPrimaryDomainPanel::StoreMasterNs() {
    const std::string server = m_strServer.toStdString();
    // A record that already names the server is taken as the master's, so choosing a listed backup
    // as master adds no duplicate. If there is none, the master record known so far is renamed:
    // changing ns1 to ns2 rewrites the ns1 record. A new record is made only when neither exists.
    for (int i = 0; i < m_pZone->records.GetCount(); ++i) {
        CRR* record = ElementAt<CRR>(m_pZone->records, i);
        if (record->recordType == kTypeNs &&
            platform::EqualAsciiNoCase(record->ownerName, m_pZone->domain) &&
            platform::EqualAsciiNoCase(record->data1, server)) {
            m_pMasterNs = record;
            break;
        }
    }
    if (m_pMasterNs == nullptr) {
        m_pMasterNs = NewApexRecord(*m_pZone, kTypeNs);
        m_pMasterNs->AttachSorted(&m_pZone->records);
    }
    // The search ignores letter case, so this also gives a record that was found the spelling the
    // user typed.
    m_pMasterNs->data1 = server;
}

// An existing localhost record of any letter case is kept; otherwise one is
// made at its place in the record order.
void CPrimaryDomainPanel::StoreLocalhost() {
    // This record first serves as the key for finding its own sorted position, and is put into the
    // list only if no localhost record is there.
    auto* localhost = NewApexRecord(*m_pZone, kTypeA);
    localhost->ownerName = "localhost." + m_pZone->domain;
    localhost->address = std::make_unique<Address>();
    localhost->address->SetFromText("127.0.0.1");
    const int position = localhost->FindSortedPos(&m_pZone->records);
    if (position == -1) {
        localhost->Attach(&m_pZone->records, 1);
        m_pLocalhost = localhost;
        return;
    }
    // The record at the position is either the localhost record itself or the one the new record
    // goes in front of. Only the name is compared, so an existing record keeps its address.
    CRR* existing = ElementAt<CRR>(m_pZone->records, position);
    if (platform::EqualAsciiNoCase(existing->ownerName, "Localhost." + m_pZone->domain)) {
        delete localhost;
        m_pLocalhost = existing;
        return;
    }
    m_pZone->records.InsertAt(position, localhost);
    // The record was inserted through the list rather than by its own Attach, so its link back to
    // the list is set here.
    localhost->owner = &m_pZone->records;
    m_pLocalhost = localhost;
}

// A selected line and a typed name exclude each other: selecting turns Delete on and empties the
// name, while typing a name turns Add on and drops the selection.
void CPrimaryDomainPanel::BackupServerSelected() {
    if (m_backups->currentSelection() < 0)
        return;
    m_add->setEnabled(false);
    m_delete->setEnabled(true);
    m_strHost.clear();
    PushMembers();
}

void CPrimaryDomainPanel::BackupNameEdited() {
    ReadControls();
    if (m_strHost.isEmpty()) {
        m_add->setEnabled(false);
        return;
    }
    m_backups->setCurrentSelection(-1);
    m_add->setEnabled(true);
    m_delete->setEnabled(false);
}

void CPrimaryDomainPanel::AddBackupServer() {
    // All three texts are read, not just the host name, so that the PushMembers call at the end
    // puts the server and mailbox back as typed.
    ReadControls();
    if (m_strHost.isEmpty())
        return;
    CRR* record = NewApexRecord(*m_pZone, kTypeNs);
    record->data1 = m_strHost.toStdString();
    record->AttachSorted(&m_pZone->records);
    const int line = m_backups->addString(m_strHost);
    m_backups->setItemPointer(line, record);
    m_strHost.clear();
    m_add->setEnabled(false);
    m_backups->setCurrentSelection(-1);
    m_owner.MarkPageModified(true);
    PushMembers();
}

void CPrimaryDomainPanel::DeleteBackupServer() {
    const int line = m_backups->currentSelection();
    if (line < 0)
        return;
    // The record is deleted while the line still holds its pointer; once the line is gone, the
    // same index would stand for another record or none.
    delete m_backups->itemPointer<CRR>(line);
    m_backups->deleteString(line);
    m_delete->setEnabled(false);
    m_backups->setCurrentSelection(-1);
    m_owner.MarkPageModified(true);
    PushMembers();
}

void CPrimaryDomainPanel::ReadControls() {
    m_dx.fromControls();
}

void CPrimaryDomainPanel::PushMembers() {
    m_dx.toControls();
}
