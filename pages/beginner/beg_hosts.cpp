/*
 * Edits the hosts of one chosen zone directly in its record list. ChooseDomain lists the zone's
 * address owners, SelectHost gathers the records that make up one host and fills a panel from
 * them, and StoreHostInfo compares that panel with the gathered records to add, change or delete
 * the HINFO record and the ftp, www and news aliases. The gathered pointers refer to records of
 * m_pZone, so edits must be stored before the zone, the selection or the form changes; ClearForm
 * drops them unstored. Losing the focus, leaving the page and Apply store as well.
 */
#include "pages/beginner/beg_hosts.h"

#include "model/boot_file.h"
#include "model/zone.h"
#include "pages/beginner/beginner_messages.h"
#include "pages/beginner/domain_choice.h"
#include "pages/beginner/host_info_panel.h"
#include "pages/beginner/labelled_control.h"
#include "pages/beginner/page_state.h"
#include "pages/beginner/zone_names.h"
#include "panel/invocation_state.h"
#include "platform/ascii.h"
#include "ui/combo_box.h"
#include "ui/control_label.h"
#include "ui/list_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string_view>

using beginner::Labelled;
using ui::LabelFor;

BEGHosts::BEGHosts()
    : CDatabasePage(QStringLiteral("Hosts List"), kHelpContext, DatabaseMode::Beginner), m_dx(this),
      m_domains(new ui::ComboBox(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted, this)),
      m_hosts(new ui::ListBox(ui::ItemOrder::Sorted, this)), m_name(new QLineEdit(this)),
      m_address(new QLineEdit(this)), m_add(Labelled(new QPushButton(QStringLiteral("Add"), this),
                                                     QStringLiteral("Add"), "hostAdd")),
      m_save(Labelled(new QPushButton(QStringLiteral("Save"), this), QStringLiteral("Save"),
                      "hostSave")),
      m_delete(Labelled(new QPushButton(QStringLiteral("Delete"), this), QStringLiteral("Delete"),
                        "hostDelete")),
      m_panelArea(new QWidget(this)), m_panel(m_panelArea) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelFor(m_domains, QStringLiteral("Domain to modify :")), 0, 0);
    grid->addWidget(m_domains, 0, 1, 1, 2);
    grid->addWidget(LabelFor(m_hosts, QStringLiteral("Host names")), 1, 0);
    grid->addWidget(m_hosts, 2, 0, 3, 1);

    auto* host = new QGroupBox(QStringLiteral("Selected Host Description"), this);
    auto* hostGrid = new QGridLayout(host);
    for (QWidget* control : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_address),
                             static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_save),
                             static_cast<QWidget*>(m_delete)})
        control->setParent(host);
    hostGrid->addWidget(LabelFor(m_name, QStringLiteral("Host name")), 0, 0);
    hostGrid->addWidget(m_name, 0, 1, 1, 2);
    hostGrid->addWidget(LabelFor(m_address, QStringLiteral("IP Address")), 1, 0);
    hostGrid->addWidget(m_address, 1, 1, 1, 2);
    hostGrid->addWidget(m_add, 2, 0);
    hostGrid->addWidget(m_save, 2, 1);
    hostGrid->addWidget(m_delete, 2, 2);
    grid->addWidget(host, 2, 1, 1, 2);
    // The place of the host-information panel ("Other Info").
    grid->addWidget(m_panelArea, 3, 1, 2, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    m_dx.text(m_name, m_strHost);
    m_dx.text(m_address, m_strAddress);

    // Opening the list already drops the chosen domain, so closing it without a choice leaves the
    // page with none.
    connect(m_domains, &ui::ComboBox::listOpening, this, &BEGHosts::FillDomainList);
    connect(m_domains, &ui::ComboBox::selectionChangedByUser, this, &BEGHosts::ChooseDomain);
    connect(m_hosts, &ui::ListBox::selectionChangedByUser, this, &BEGHosts::SelectHost);
    connect(m_name, &QLineEdit::textEdited, this, &BEGHosts::NameOrAddressEdited);
    connect(m_address, &QLineEdit::textEdited, this, &BEGHosts::NameOrAddressEdited);
    connect(m_add, &QPushButton::clicked, this, &BEGHosts::AddHost);
    connect(m_save, &QPushButton::clicked, this, &BEGHosts::SaveHost);
    connect(m_delete, &QPushButton::clicked, this, &BEGHosts::DeleteHost);
}

void BEGHosts::onInitDialog() {
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &BEGHosts::FocusChanged);
    ShowNoDomain();
}

void BEGHosts::onDestroy() {
    // Cut before the panel is cleared: destroying a widget can move the focus, which would call
    // FocusChanged on a page being torn down.
    disconnect(m_focusWatch);
    m_panel.clear();
}

void BEGHosts::FillDomainList() {
    StoreHostInfo();
    ClearForm();
    ShowNoDomain();
}

// The state without a chosen domain, with the domains offered afresh.
void BEGHosts::ShowNoDomain() {
    ClearForm();
    m_hosts->resetContent();
    SetEditsEnabled(false);
    m_pZone = nullptr;
    m_strDomain.clear();
    OfferDomains(*m_domains, m_pZone);
    PushMembers();
}

void BEGHosts::SetEditsEnabled(bool enabled) {
    m_name->setEnabled(enabled);
    m_address->setEnabled(enabled);
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    m_save->setEnabled(false);
}

void BEGHosts::ChooseDomain() {
    const int entry = m_domains->currentSelection();
    if (entry < 0)
        return;
    // The old host is stored while m_pZone is still its zone; its new records would otherwise be
    // attached to the newly chosen one.
    StoreHostInfo();
    ClearForm();
    m_pZone = m_domains->itemPointer<CZone>(entry);
    m_strDomain = m_pZone->domain;
    // A zone's records may not be in memory yet; the loaded flag keeps a zone from being read
    // again over its edits.
    if (!m_pZone->loaded)
        m_pZone->Load();
    ListHosts();
    SetEditsEnabled(true);
    ClearForm();
}

// The records of one owner stand together in the record order, so each host
// is listed once, with its first address record.
void BEGHosts::ListHosts() {
    m_hosts->resetContent();
    const std::string localhost = "LocalHost." + m_pZone->domain;
    std::string_view lastOwner;
    std::vector<ui::ItemLine> lines;
    for (int i = 0; i < m_pZone->records.GetCount(); ++i) {
        CRR* record = ElementAt<CRR>(m_pZone->records, i);
        // In example.com, address records for a.example.com (twice), example.com and
        // localhost.example.com give one line, a.example.com. The repeat test looks only at the
        // last owner, so it depends on the record order.
        if (record->recordType != kTypeA ||
            platform::EqualAsciiNoCase(record->ownerName, lastOwner) ||
            platform::EqualAsciiNoCase(record->ownerName, m_pZone->domain))
            continue;
        lastOwner = record->ownerName;
        if (!platform::EqualAsciiNoCase(record->ownerName, localhost))
            lines.push_back(
                {QString::fromStdString(record->ownerName), reinterpret_cast<quintptr>(record)});
    }
    m_hosts->addStrings(std::move(lines));
}

void BEGHosts::SelectHost() {
    const int line = m_hosts->currentSelection();
    if (line < 0)
        return;
    // Stores the previous host before its pointers are overwritten below. No address record is
    // destroyed by this, so the picked line stays valid.
    StoreHostInfo();
    m_pSelected = m_hosts->itemPointer<CRR>(line);
    const std::string owner = m_pSelected->ownerName;
    m_strHost = QString::fromStdString(owner);
    m_bFtp = m_bWww = m_bNews = false;
    m_strOs.clear();
    m_strCpu.clear();
    // The scan fills m_pHost and m_pHinfo only while they are null, so the first match counts and
    // both must start empty.
    m_pHost = m_pFtp = m_pWww = m_pNews = m_pHinfo = nullptr;

    for (int i = 0; i < m_pZone->records.GetCount(); ++i) {
        CRR* record = ElementAt<CRR>(m_pZone->records, i);
        if (platform::EqualAsciiNoCase(record->ownerName, owner)) {
            if (record->recordType == kTypeA && m_pHost == nullptr) {
                m_pHost = record;
                m_strAddress = QString::fromStdString(record->address->GetText());
            } else if (record->recordType == kTypeHinfo && m_pHinfo == nullptr) {
                m_pHinfo = record;
                m_strCpu = QString::fromStdString(record->data1);
                m_strOs = QString::fromStdString(record->data2);
            }
        } else if (record->recordType == kTypeCname &&
                   platform::EqualAsciiNoCase(record->data1, owner)) {
            if (platform::StartsWithAsciiNoCase(record->ownerName, "ftp.")) {
                m_bFtp = true;
                m_pFtp = record;
            } else if (platform::StartsWithAsciiNoCase(record->ownerName, "www.")) {
                m_bWww = true;
                m_pWww = record;
            } else if (platform::StartsWithAsciiNoCase(record->ownerName, "news.")) {
                m_bNews = true;
                m_pNews = record;
            }
        }
    }
    m_strHost = QString::fromStdString(RelativeName(owner, m_pZone->domain));
    m_name->setReadOnly(true);
    m_address->setReadOnly(true);
    m_add->setEnabled(false);
    m_delete->setEnabled(true);
    m_save->setEnabled(true);

    CHostInfoPanel* panel = Panel();
    if (panel == nullptr)
        panel = m_panel.show(std::make_unique<CHostInfoPanel>());
    panel->m_strCpu = m_strCpu;
    panel->m_strOs = m_strOs;
    panel->m_bFtp = m_bFtp;
    panel->m_bWww = m_bWww;
    panel->m_bNews = m_bNews;
    panel->PushMembers();
    PushMembers();
}

void BEGHosts::NameOrAddressEdited() {
    ReadControls();
    // Both texts are needed. The fields are enabled only with a domain chosen, so AddHost can use
    // m_pZone unchecked.
    m_add->setEnabled(!m_strHost.isEmpty() && !m_strAddress.isEmpty());
}

void BEGHosts::AddHost() {
    ReadControls();
    auto address = std::make_unique<Address>();
    if (!address->SetFromText(m_strAddress.toStdString())) {
        beginner::ShowPageMessage(beginner::kInvalidAddress, m_strAddress);
        return;
    }
    auto* record = new CRR;
    record->recordType = kTypeA;
    record->address = std::move(address);
    record->ownerName = m_strHost.toStdString();
    // The origin is set before QualifyOwner so that the typed name is completed within the chosen
    // domain. Sorted attachment then keeps an owner's records together, as ListHosts needs.
    record->origin = m_pZone->domain;
    record->QualifyOwner();
    record->AttachSorted(&m_pZone->records);
    const int line = m_hosts->addString(QString::fromStdString(record->ownerName));
    m_hosts->setItemPointer(line, record);
    MarkPageModified(true);
    ClearForm();
    m_hosts->setCurrentSelection(line);
    SelectHost();
}

void BEGHosts::SaveHost() {
    StoreHostInfo();
    ClearForm();
}

// Every line of the host goes with it: a host added twice has two lines, and
// both would name its destroyed record.
void BEGHosts::DeleteHost() {
    const int line = m_hosts->currentSelection();
    if (line < 0)
        return;
    m_pSelected = m_hosts->itemPointer<CRR>(line);
    // A copy, because the record that holds the name is destroyed before the list lines are
    // compared with it.
    const std::string owner = m_pSelected->ownerName;
    const CRR* selected = m_pSelected;
    // Removes the owner's other records of whatever type and the CNAME records aimed at it, not
    // just ftp, www and news. The selected record is spared here and deleted once afterwards.
    DestroyElementsIf(m_pZone->records, [&](const TLnk& element) {
        const auto& record = static_cast<const CRR&>(element);
        return &record != selected && (platform::EqualAsciiNoCase(record.ownerName, owner) ||
                                       (record.recordType == kTypeCname &&
                                        platform::EqualAsciiNoCase(record.data1, owner)));
    });
    delete m_pSelected;
    m_pSelected = nullptr;
    MarkPageModified(true);
    // Runs from the end so that removing a line does not shift those still to be visited.
    for (int each = m_hosts->count() - 1; each >= 0; --each) {
        if (platform::EqualAsciiNoCase(m_hosts->text(each).toStdString(), owner))
            m_hosts->deleteString(each);
    }
    // Closes the panel unstored; the gathered pointers may now name destroyed records, and storing
    // would use them.
    ClearForm();
}

void BEGHosts::StoreHostInfo() {
    CHostInfoPanel* panel = Panel();
    if (panel == nullptr || m_bStoring)
        return;
    // A message box below takes the focus, which would store again.
    m_bStoring = true;
    panel->ReadControls();
    m_strCpu = panel->m_strCpu;
    m_strOs = panel->m_strOs;
    m_bFtp = panel->m_bFtp;
    m_bWww = panel->m_bWww;
    m_bNews = panel->m_bNews;

    // An HINFO record needs both values: with a CPU but an empty m_strOs, an existing record is
    // deleted and none is created.
    if (!m_strCpu.isEmpty() && !m_strOs.isEmpty()) {
        if (m_pHinfo == nullptr) {
            m_pHinfo = new CRR;
            m_pHinfo->recordType = kTypeHinfo;
            m_pHinfo->origin = m_pZone->domain;
            m_pHinfo->ownerName = m_pHost->ownerName;
            m_pHinfo->AttachSorted(&m_pZone->records);
        }
        const std::string cpu = m_strCpu.toStdString();
        const std::string os = m_strOs.toStdString();
        // Compared before the assignment, so storing unchanged values, as a mere loss of focus
        // does, leaves the page unmodified.
        if (m_pHinfo->data1 != cpu || m_pHinfo->data2 != os)
            MarkPageModified(true);
        m_pHinfo->data1 = cpu;
        m_pHinfo->data2 = os;
    } else if (m_pHinfo != nullptr) {
        delete m_pHinfo;
        m_pHinfo = nullptr;
        MarkPageModified(true);
    }

    // StoreAlias takes the flag by reference and may clear it on a clash, so the flags are copied
    // back to the panel afterwards.
    StoreAlias("ftp", m_bFtp, m_pFtp);
    StoreAlias("www", m_bWww, m_pWww);
    StoreAlias("news", m_bNews, m_pNews);
    panel->m_bFtp = m_bFtp;
    panel->m_bWww = m_bWww;
    panel->m_bNews = m_bNews;
    panel->PushMembers();
    m_bStoring = false;
}

// A CNAME record cannot share its name with another record: an alias that
// another host has, or a name that owns records, is refused and its box
// cleared.
void BEGHosts::StoreAlias(const char* use, bool& wanted, CRR*& alias) {
    // Wanted without a record creates one, unwanted with a record deletes it, and the two states
    // that already agree change nothing.
    if (wanted && alias == nullptr) {
        const std::string name = MakeAbsolute(use, m_pZone->domain);
        const std::string holder = CurrentNameOwner(*m_pZone, name);
        if (!holder.empty()) {
            wanted = false;
            beginner::ShowPageMessage(beginner::kAliasUsed, QString::fromStdString(name),
                                      QString::fromStdString(holder));
            return;
        }
        alias = new CRR;
        alias->recordType = kTypeCname;
        alias->origin = m_pZone->domain;
        alias->ownerName = name;
        // Written as an absolute name because SelectHost compares it with the host's full owner
        // name.
        alias->data1 = MakeAbsolute(m_strHost.toStdString(), m_pZone->domain);
        alias->AttachSorted(&m_pZone->records);
        MarkPageModified(true);
    } else if (!wanted && alias != nullptr) {
        delete alias;
        alias = nullptr;
        MarkPageModified(true);
    }
}

// Forgets the host but keeps the zone and the list. Nothing is stored, so callers with edits to
// keep call StoreHostInfo first. m_strCpu and m_strOs keep their old values until SelectHost
// resets them.
void BEGHosts::ClearForm() {
    m_pHost = m_pFtp = m_pWww = m_pNews = m_pHinfo = nullptr;
    m_bFtp = m_bWww = m_bNews = false;
    m_hosts->setCurrentSelection(-1);
    m_strHost.clear();
    m_strAddress.clear();
    m_name->setReadOnly(false);
    m_address->setReadOnly(false);
    m_delete->setEnabled(false);
    m_add->setEnabled(false);
    m_save->setEnabled(false);
    m_panel.clear();
    PushMembers();
}

// While the page was not in front, the other pages may have removed its
// domain or records of it: what it showed is built again from the model, or
// the page starts over without a domain.
bool BEGHosts::onSetActive() {
    RestoreChosenDomain();
    return true;
}

void BEGHosts::RestoreChosenDomain() {
    // ShowNoDomain wipes the zone, its name and the list, so what is to be restored is copied
    // first. The zone may already be destroyed, so it is used only after StillChosen agrees.
    CZone* zone = m_pZone;
    const std::string domain = m_strDomain;
    const QString host =
        m_hosts->currentSelection() >= 0 ? m_hosts->text(m_hosts->currentSelection()) : QString();
    ShowNoDomain();
    if (!StillChosen(*g_pBootFile, zone, domain))
        return;
    m_pZone = zone;
    // ChooseDomain works from the combo box's current entry, so the zone has to be offered and
    // chosen there first.
    OfferDomains(*m_domains, m_pZone);
    ChooseDomain();
    if (host.isEmpty())
        return;
    // Looked up by text because the host's earlier record may no longer exist.
    const int line = m_hosts->findStringExact(host);
    if (line >= 0) {
        m_hosts->setCurrentSelection(line);
        SelectHost();
    }
}

bool BEGHosts::onKillActive() {
    StoreHostInfo();
    return true;
}

// A save (of this Apply, by an earlier page or by this one) may take a zone
// away, a primary root zone; it leaves the records of the others alone.
bool BEGHosts::onApply() {
    if (!IsActivePage(*this))
        return CDatabasePage::onApply();
    // StoreHostInfo reads and writes through m_pZone, so the zone is checked before storing, and
    // again after the save that can remove it.
    if (StillChosen(*g_pBootFile, m_pZone, m_strDomain))
        StoreHostInfo();
    SaveModel();
    if (StillChosen(*g_pBootFile, m_pZone, m_strDomain))
        OfferDomains(*m_domains, m_pZone);
    else
        ShowNoDomain();
    return true;
}

void BEGHosts::FocusChanged(QWidget* old, QWidget* now) {
    // Goes on only when the focus moves from inside the page to outside it or to nothing; moving
    // from name to address stores nothing.
    if (old == nullptr || !isAncestorOf(old) || (now != nullptr && isAncestorOf(now)))
        return;
    if (IsActivePage(*this))
        StoreHostInfo();
}

// SelectHost is the one place that fills the slot, and it puts a CHostInfoPanel there; the result
// is null while no host is open.
CHostInfoPanel* BEGHosts::Panel() const {
    return static_cast<CHostInfoPanel*>(m_panel.panel());
}

void BEGHosts::ReadControls() {
    m_dx.fromControls();
}

void BEGHosts::PushMembers() {
    m_dx.toControls();
}
