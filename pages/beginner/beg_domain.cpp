/*
 * Edits the primary and secondary zones of g_pBootFile through a sorted list whose lines carry raw
 * CZone pointers. Picking a line makes SelectDomain open a detail panel that suits the zone's
 * kind; StoreSubpanel puts the panel back into the zone when another line is picked, Save is
 * pressed, the page is left or changes are applied. The list selection, m_pZone and the open panel
 * describe the same zone and have to change together. ClearForm drops the panel without storing
 * it, so edits worth keeping must be stored first.
 */
#include "pages/beginner/beg_domain.h"

#include "model/boot_file.h"
#include "model/zone.h"
#include "pages/beginner/beginner_messages.h"
#include "pages/beginner/labelled_control.h"
#include "pages/beginner/page_state.h"
#include "pages/beginner/primary_domain_panel.h"
#include "pages/beginner/secondary_domain_panel.h"
#include "pages/beginner/zone_names.h"
#include "panel/invocation_state.h"
#include "platform/ascii.h"
#include "ui/control_label.h"
#include "ui/radio_group.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using beginner::Labelled;
using ui::LabelFor;

namespace {

// The list's line of a domain, or an empty text for a zone it does not show.
QString ListLine(const CZone& zone) {
    // Lower case also lets ListedZone find "in-addr.arpa" however the zone spells it. A primary
    // Example.COM is listed as "example.com", a tab and "Master Database".
    const QString name = QString::fromStdString(zone.domain).toLower();
    if (zone.kind == kZonePrimary)
        return name + QStringLiteral("\tMaster Database");
    if (zone.kind == kZoneSecondary)
        return name + QStringLiteral("\tBackup Database");
    return {};
}

// A reverse zone is kept by the beginner save itself; a backup copy of one is
// shown all the same.
bool ListedZone(const CZone& zone) {
    return zone.kind == kZoneSecondary ||
           (zone.kind == kZonePrimary && !ListLine(zone).contains(QLatin1String("in-addr.arpa")));
}

} // namespace

BEGDomain::BEGDomain()
    : CDatabasePage(QStringLiteral("Domains"), kHelpContext, DatabaseMode::Beginner), m_dx(this),
      m_list(new ui::ListBox(ui::ItemOrder::Sorted, this)), m_name(new QLineEdit(this)),
      m_types(new ui::RadioGroup(this, ui::FirstRadio::Hidden)),
      m_add(Labelled(new QPushButton(QStringLiteral("Add"), this), QStringLiteral("Add"),
                     "domainAdd")),
      m_save(Labelled(new QPushButton(QStringLiteral("Save"), this), QStringLiteral("Save"),
                      "domainSave")),
      m_delete(Labelled(new QPushButton(QStringLiteral("Delete"), this), QStringLiteral("Delete"),
                        "domainDelete")),
      m_panelArea(new QWidget(this)), m_subpanel(m_panelArea) {
    m_list->setTabStops({115});
    m_list->setAccessibleName(QStringLiteral("Domain List"));
    // The button index doubles as the zone kind: SelectDomain copies zone->kind into m_nType and
    // AddDomain copies it back, so Master and Backup must keep the positions of kZonePrimary and
    // kZoneSecondary. Index 0 is the hidden radio.
    QRadioButton* master =
        Labelled(m_types->addButton(QStringLiteral("Master")), QStringLiteral("Master"), "master");
    QRadioButton* backup =
        Labelled(m_types->addButton(QStringLiteral("Backup")), QStringLiteral("Backup"), "backup");
    m_add->setDefault(true);

    auto* listGroup = new QGroupBox(QStringLiteral("Domain List"), this);
    auto* listLayout = new QGridLayout(listGroup);
    m_list->setParent(listGroup);
    listLayout->addWidget(m_list, 0, 0);

    auto* grid = new QGridLayout(this);
    grid->addWidget(listGroup, 0, 0, 1, 4);
    grid->addWidget(LabelFor(m_name, QStringLiteral("Domain name")), 1, 0);
    grid->addWidget(m_name, 1, 1, 1, 3);
    grid->addWidget(master, 2, 0);
    grid->addWidget(backup, 2, 1);
    grid->addWidget(m_add, 3, 1);
    grid->addWidget(m_save, 3, 2);
    grid->addWidget(m_delete, 3, 3);
    grid->addWidget(m_panelArea, 4, 0, 1, 4);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(4, 2);

    m_dx.text(m_name, m_strName);
    m_dx.radio(m_types, m_nType);

    connect(m_list, &ui::ListBox::selectionChangedByUser, this, &BEGDomain::SelectDomain);
    connect(m_name, &QLineEdit::textEdited, this, &BEGDomain::NameEdited);
    connect(m_types, &ui::RadioGroup::clicked, this, &BEGDomain::TypeChosen);
    connect(m_add, &QPushButton::clicked, this, &BEGDomain::AddDomain);
    connect(m_save, &QPushButton::clicked, this, &BEGDomain::SaveDomain);
    connect(m_delete, &QPushButton::clicked, this, &BEGDomain::DeleteDomain);
}

void BEGDomain::onInitDialog() {
    FillList();
}

void BEGDomain::FillList() {
    ClearForm();
    RebuildList();
    m_pZone = nullptr;
}

// Replaces the lines alone and leaves m_pZone and the panel untouched, which lets onApply find the
// kept zone's new line afterwards.
void BEGDomain::RebuildList() {
    m_list->resetContent();
    for (int i = 0; i < g_pBootFile->zones.GetCount(); ++i) {
        CZone* zone = ElementAt<CZone>(g_pBootFile->zones, i);
        if (ListedZone(*zone))
            AddListLine(zone);
    }
}

// The list is sorted, so the pointer must go to the index that addString returned; that index
// holds good only until another line is added or removed.
int BEGDomain::AddListLine(CZone* zone) {
    const int line = m_list->addString(ListLine(*zone));
    m_list->setItemPointer(line, zone);
    return line;
}

// Resets the members and button states but leaves the name and type controls to a later
// PushMembers. A type of -1 stands for no choice, and both fields are unlocked for a new domain.
void BEGDomain::ClearForm() {
    m_subpanel.clear();
    m_strName.clear();
    m_nType = -1;
    m_pZone = nullptr;
    m_list->setCurrentSelection(-1);
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    m_save->setEnabled(false);
    m_types->button(1)->setEnabled(true);
    m_types->button(2)->setEnabled(true);
    m_name->setReadOnly(false);
}

void BEGDomain::NameEdited() {
    ReadControls();
    if (m_add->isEnabled() && m_strName.isEmpty()) {
        m_add->setEnabled(false);
        PushMembers();
    }
    // Add needs both a name and a type; the test above zero turns away -1, no choice, and 0, the
    // hidden radio.
    if (!m_add->isEnabled() && !m_strName.isEmpty() && m_nType > 0) {
        m_add->setEnabled(true);
        PushMembers();
    }
}

void BEGDomain::TypeChosen(int type) {
    ReadControls();
    m_nType = type;
    if (!m_strName.isEmpty())
        m_add->setEnabled(true);
    PushMembers();
}

void BEGDomain::SelectDomain() {
    const int line = m_list->currentSelection();
    if (line < 0)
        return;
    auto* zone = m_list->itemPointer<CZone>(line);
    // Picking the open zone again keeps its panel, so entries not yet stored are not overwritten
    // by a reload.
    if (zone == m_pZone)
        return;
    if (m_pZone != nullptr) {
        // The old panel has its own zone pointer and is stored before the slot is cleared and
        // m_pZone moves on; clearing first would lose its edits.
        StoreSubpanel();
        m_subpanel.clear();
    }
    m_pZone = zone;
    m_strName = QString::fromStdString(zone->domain);
    m_nType = zone->kind;

    std::unique_ptr<CDomainPanel> panel;
    if (m_nType == kZonePrimary)
        panel = std::make_unique<CPrimaryDomainPanel>(*this);
    else if (m_nType == kZoneSecondary)
        panel = std::make_unique<CSecondaryDomainPanel>(*this);
    if (panel) {
        panel->m_pZone = zone;
        panel->LoadFromZone();
        panel->PushMembers();
        m_subpanel.show(std::move(panel));
    }

    // Name and type are locked while an existing domain is open, which also keeps Add off until
    // ClearForm frees them.
    m_types->button(1)->setEnabled(false);
    m_types->button(2)->setEnabled(false);
    m_add->setEnabled(false);
    m_delete->setEnabled(true);
    m_save->setEnabled(true);
    m_name->setReadOnly(true);
    PushMembers();
}

// The name becomes the zone's file name: one that would name a file outside
// the database directory is refused before anything is made.
bool BEGDomain::RefuseName() const {
    if (NamesFileInDatabaseDirectory(m_strName.toStdString()))
        return false;
    beginner::ShowPageMessage(beginner::kInvalidDomainName, m_strName);
    return true;
}

void BEGDomain::AddDomain() {
    ReadControls();
    if (m_strName.isEmpty() || (m_nType != kZonePrimary && m_nType != kZoneSecondary))
        return;
    if (RefuseName())
        return;
    const std::string name = m_strName.toStdString();
    for (int i = 0; i < g_pBootFile->zones.GetCount(); ++i) {
        const CZone* zone = ElementAt<CZone>(g_pBootFile->zones, i);
        // The clash test ignores ASCII case and spans both kinds: a primary Example.com blocks a
        // secondary example.com. Zones of other kinds do not count.
        if ((zone->kind == kZonePrimary || zone->kind == kZoneSecondary) &&
            platform::EqualAsciiNoCase(zone->domain, name)) {
            beginner::ShowPageMessage(beginner::kDomainExists, m_strName);
            return;
        }
    }

    auto* zone = new CZone;
    zone->domain = name;
    zone->fileName = name + ".db";
    zone->kind = m_nType;
    // Counts as loaded from the start, so BEGHosts::ChooseDomain does not call Load for it.
    zone->loaded = true;
    zone->Attach(&g_pBootFile->zones, 1);

    // A primary reverse zone joins the model but gets no line; line then stays -1 and the form is
    // just cleared.
    int line = -1;
    if (ListedZone(*zone))
        line = AddListLine(zone);
    ClearForm();
    MarkPageModified(true);
    PushMembers();
    if (line >= 0) {
        m_list->setCurrentSelection(line);
        SelectDomain();
    }
}

// Puts the panel into the zone in memory and closes it; saving the model is left to SaveModel in
// onApply.
void BEGDomain::SaveDomain() {
    StoreSubpanel();
    ClearForm();
    PushMembers();
}

void BEGDomain::DeleteDomain() {
    const int line = m_list->currentSelection();
    if (line < 0)
        return;
    auto* zone = m_list->itemPointer<CZone>(line);
    // The panel points at the zone, so it goes first and unstored; the list line, which keeps the
    // same pointer, goes right after the delete.
    m_subpanel.clear();
    delete zone;
    m_list->deleteString(line);
    m_pZone = nullptr;
    ClearForm();
    MarkPageModified(true);
    PushMembers();
}

// The other pages may have changed the zones meanwhile: the panel left
// behind is dropped without storing it (it was stored when the page was left)
// and the list is built again.
bool BEGDomain::onSetActive() {
    FillList();
    PushMembers();
    return true;
}

bool BEGDomain::onKillActive() {
    StoreSubpanel();
    return true;
}

// Only the page in front has a panel it may store. A save can take zones out
// of the configuration (a primary root zone, reverse zones no address needs),
// so the list is built again from what is left, keeping the selected domain
// when it stayed.
bool BEGDomain::onApply() {
    const bool active = IsActivePage(*this);
    if (active)
        StoreSubpanel();
    if (!SaveModel())
        return true;
    // The pointer alone could match a new zone made at a freed address, so StillChosen also gets
    // the name and the kind.
    if (!active || !StillChosen(*g_pBootFile, m_pZone, m_strName.toStdString(), m_nType)) {
        FillList();
        PushMembers();
        return true;
    }
    CZone* kept = m_pZone;
    RebuildList();
    for (int line = 0; line < m_list->count(); ++line) {
        if (m_list->itemPointer<CZone>(line) == kept)
            m_list->setCurrentSelection(line);
    }
    PushMembers();
    StoreSubpanel();
    return true;
}

// The cast holds because SelectDomain puts nothing but CDomainPanel kinds into the slot; the
// result is null when no panel is open.
CDomainPanel* BEGDomain::Subpanel() const {
    return static_cast<CDomainPanel*>(m_subpanel.panel());
}

void BEGDomain::StoreSubpanel() {
    if (CDomainPanel* panel = Subpanel())
        panel->StoreToZone();
}

void BEGDomain::ReadControls() {
    m_dx.fromControls();
}

void BEGDomain::PushMembers() {
    m_dx.toControls();
}
