/*
 * Edits the records of one primary zone through m_buffer, which stands between the records and two
 * panels: a common one and one made afresh for each record type. Selecting a record fills the
 * buffer and then the panels; Add and Save read the panels back into the buffer, check it and only
 * then touch the zone. m_pCurrentRecord tells the two modes apart: null while a new record is
 * composed, set while an existing one is edited. Zones can vanish through other pages, so
 * m_pCurrentZone is checked with ZoneStillExists whenever the page comes back to the front or has
 * been applied.
 */
#include "pages/expert/adv_rr.h"

#include "model/boot_file.h"
#include "model/zone.h"
#include "pages/expert/record_list_box.h"
#include "pages/expert/record_list_model.h"
#include "pages/expert/record_panel.h"
#include "panel/invocation_state.h"
#include "platform/ascii.h"
#include "platform/product.h"
#include "ui/combo_box.h"
#include "ui/control_label.h"
#include "ui/message_box.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// For these types OnAdd and OnSave must also pass TakeAddress, which can refuse the text.
bool HasAddress(int type) {
    return type == kTypeA || type == kTypeWks;
}

QString ToText(const std::string& text) {
    return QString::fromStdString(text);
}

// The application's message box about a text the page cannot take.
void Refuse(const QString& message, const std::string& text) {
    ui::ShowMessageBox(message.arg(ToText(text)),
                       QString::fromStdString(platform::g_strProductName));
}

// The room the largest type panel takes: the page opens with it, so that no
// panel shown later is squeezed.
QSize LargestTypePanel() {
    QSize size;
    // expandedTo takes the larger width and the larger height separately, so 300x80 and 200x120
    // give 300x120. The panels are built only to be measured.
    for (const RecordPanelRow& panelRow : TypePanelRows())
        size = size.expandedTo(CRecordPanel(panelRow).sizeHint());
    return size;
}

} // namespace

ADV_rr::ADV_rr()
    : CDatabasePage(QStringLiteral("Resource Records"), kHelpContext, DatabaseMode::Expert),
      m_zoneSelector(new ui::ComboBox(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted, this)),
      m_records(new RecordListModel(this)), m_list(new RecordListBox(m_records, this)),
      m_add(new QPushButton(QStringLiteral("Add"), this)),
      m_save(new QPushButton(QStringLiteral("Save"), this)),
      m_delete(new QPushButton(QStringLiteral("Delete"), this)),
      m_commonStack(new QStackedWidget(this)), m_typeStack(new QStackedWidget(this)),
      m_commonArea(new QWidget), m_typeArea(new QWidget) {
    // Each panel, once shown, stands over the page's group box of its place.
    m_commonStack->addWidget(new QGroupBox(QStringLiteral("Common")));
    // The group box is page 0 of the stack and the area page 1; ClearTypePanel relies on the same
    // order in the type stack when it goes back to index 0.
    m_commonStack->addWidget(m_commonArea);
    m_typeStack->addWidget(new QGroupBox(QStringLiteral("Record Specific")));
    m_typeStack->addWidget(m_typeArea);
    QLabel* zoneLabel = ui::LabelFor(m_zoneSelector, QStringLiteral("Current zone :"));
    m_list->setAccessibleName(QStringLiteral("Records"));
    for (QPushButton* button : {m_add, m_save, m_delete})
        button->setEnabled(false);

    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(zoneLabel);
    zoneRow->addWidget(m_zoneSelector, 1);

    auto* recordsGroup = new QGroupBox(QStringLiteral("Records"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    auto* recordsRow = new QHBoxLayout(recordsGroup);
    recordsRow->addWidget(m_list, 1);
    recordsRow->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(zoneRow);
    layout->addWidget(recordsGroup, 1);
    layout->addWidget(m_commonStack);
    layout->addWidget(m_typeStack);
    // Measured on a throwaway panel, because the real common panel does not exist until
    // onInitDialog.
    m_commonStack->setMinimumSize(CCommonRecordPanel().sizeHint());
    m_typeStack->setMinimumSize(LargestTypePanel());
    m_list->setTabStops({60, 90, 120, 150, 180});

    connect(m_zoneSelector, &ui::ComboBox::listOpening, this, &ADV_rr::OnZoneListOpening);
    connect(m_zoneSelector, &ui::ComboBox::selectionChangedByUser, this, &ADV_rr::OnZoneSelected);
    connect(m_list, &RecordListBox::selectionChangedByUser, this, &ADV_rr::OnRecordSelected);
    connect(m_add, &QPushButton::clicked, this, &ADV_rr::OnAdd);
    connect(m_save, &QPushButton::clicked, this, &ADV_rr::OnSave);
    connect(m_delete, &QPushButton::clicked, this, &ADV_rr::OnDelete);
}

ADV_rr::~ADV_rr() = default;

void ADV_rr::onInitDialog() {
    m_pCurrentRecord = nullptr;
    m_zoneSelector->resetContent();
    m_records->setZone(nullptr);
    m_pCurrentZone = nullptr;
    // The panel is new on each call, so its signals are connected here and not in the constructor.
    // The transfer methods use m_commonPanel without a test and may run only after this point.
    m_commonPanel = m_commonSlot.show(std::make_unique<CCommonRecordPanel>());
    m_commonStack->setCurrentWidget(m_commonArea);
    m_commonPanel->setEnabled(false);
    connect(m_commonPanel, &CCommonRecordPanel::recordTypeChosen, this,
            &ADV_rr::OnRecordTypeChosen);
    connect(m_commonPanel, &CCommonRecordPanel::classChosen, this, &ADV_rr::OnClassChosen);
}

CRecordPanel* ADV_rr::typePanel() const {
    return static_cast<CRecordPanel*>(m_typeSlot.panel());
}

bool ADV_rr::onSetActive() {
    // Zone and record are looked up again because onKillActive emptied the list but kept both
    // pointers.
    if (m_pCurrentZone != nullptr && !ZoneStillExists()) {
        ClearPage();
    } else if (m_pCurrentZone != nullptr) {
        // Another page may have changed the zone's records: list them as
        // they are, and keep the record being edited when it is still there.
        const int row = m_pCurrentRecord ? m_pCurrentZone->records.IndexOf(m_pCurrentRecord) : -1;
        if (m_pCurrentRecord != nullptr && row < 0) {
            // The record being edited is gone from the zone, so its pointer and the buffer are
            // dropped and the zone is listed anew.
            ShowZone(m_pCurrentZone);
        } else {
            m_records->setZone(m_pCurrentZone);
            // The record's index in the zone is also its row. With no record being edited the row
            // is -1, which leaves nothing selected.
            m_list->setCurrentSelection(row);
        }
    }
    return true;
}

// The sheet shows a page before it activates it, and other pages may destroy
// the zone meanwhile: while the page is not in front its list holds no zone.
bool ADV_rr::onKillActive() {
    // When the base class refuses to leave, the page stays in front and must keep its list.
    if (!CDatabasePage::onKillActive())
        return false;
    m_records->setZone(nullptr);
    return true;
}

bool ADV_rr::onApply() {
    CDatabasePage::onApply();
    // The save may have taken the zone out of the configuration, and writing
    // changes records (a serial, a type written as another).
    if (m_pCurrentZone != nullptr && !ZoneStillExists())
        ClearPage();
    else if (m_pCurrentZone != nullptr)
        ShowZone(m_pCurrentZone);
    return true;
}

bool ADV_rr::ZoneStillExists() const {
    // The membership test must come first: the pointer may belong to a destroyed zone, and only
    // one found in the list may be followed. Kind and domain then expose a different zone that
    // happens to have the same address.
    if (g_pBootFile == nullptr || g_pBootFile->zones.IndexOf(m_pCurrentZone) < 0)
        return false;
    return m_pCurrentZone->kind == kZonePrimary && m_pCurrentZone->domain == m_strCurrentDomain;
}

void ADV_rr::ClearEditBuffer() {
    m_buffer = RecordEditBuffer{};
}

// Pushes the whole buffer into both panels. The type panel may be missing, the common panel may
// not.
void ADV_rr::TransferToPanels() {
    for (CRecordPanel* panel : {static_cast<CRecordPanel*>(m_commonPanel), typePanel()}) {
        if (panel == nullptr)
            continue;
        for (int i = 0; i < kBufferTextCount; ++i)
            panel->m_texts[i] = ToText(m_buffer.texts[i]);
    }
    m_commonPanel->m_nClassIndex = m_buffer.classIndex;
    m_commonPanel->m_nTypeIndex = m_buffer.typeIndex;
    m_commonPanel->UpdateData(false);
    if (typePanel() != nullptr)
        typePanel()->UpdateData(false);
}

bool ADV_rr::TransferFromPanels() {
    // The type panel is read even when the common one has refused, so the buffer takes the values
    // of both. A false result therefore does not mean that the buffer is unchanged.
    bool taken = m_commonPanel->UpdateData(true);
    CRecordPanel* type = typePanel();
    if (type != nullptr && !type->UpdateData(true))
        taken = false;
    // The common panel holds name and TTL, the type panel the data: each
    // gives the items it shows.
    for (const PanelControl& control : m_commonPanel->panelRow().controls) {
        // Both panels hold a copy of every text. Taking just the items with a control of their own
        // keeps a stale copy in one panel from overwriting what was typed in the other.
        if (control.item != BufferItem::None)
            m_buffer[control.item] =
                m_commonPanel->m_texts[static_cast<int>(control.item)].toStdString();
    }
    if (type != nullptr) {
        for (const PanelControl& control : type->panelRow().controls) {
            if (control.item != BufferItem::None)
                m_buffer[control.item] =
                    type->m_texts[static_cast<int>(control.item)].toStdString();
        }
    }
    m_buffer.classIndex = m_commonPanel->m_nClassIndex;
    m_buffer.typeIndex = m_commonPanel->m_nTypeIndex;
    return taken;
}

// The old panel is destroyed first, so a caller that wants its contents must have run
// TransferFromPanels. A type index without a panel row leaves the group box showing.
void ADV_rr::ShowTypePanel() {
    ClearTypePanel();
    if (const RecordPanelRow* panelRow = FindTypePanelRow(m_buffer.typeIndex)) {
        m_typeSlot.show(std::make_unique<CRecordPanel>(*panelRow));
        m_typeStack->setCurrentWidget(m_typeArea);
    }
    TransferToPanels();
}

void ADV_rr::ClearTypePanel() {
    m_typeSlot.clear();
    m_typeStack->setCurrentIndex(0);
}

void ADV_rr::EnableButtons(bool add, bool saveAndDelete) {
    m_add->setEnabled(add);
    m_save->setEnabled(saveAndDelete);
    m_delete->setEnabled(saveAndDelete);
}

void ADV_rr::OnZoneListOpening() {
    // What was typed is read into the buffer before the panel that holds it goes away.
    if (!m_typeSlot.empty()) {
        TransferFromPanels();
        ClearTypePanel();
    }
    m_commonPanel->setEnabled(false);
    m_records->setZone(nullptr);
    m_pCurrentZone = nullptr;
    m_pCurrentRecord = nullptr;
    EnableButtons(false, false);
    // The entries are rebuilt at each opening, so zones added or deleted on other pages are
    // reflected. Opening the list already lets go of the current zone; closing it without a choice
    // leaves the page with none.
    m_zoneSelector->resetContent();
    if (g_pBootFile == nullptr)
        return;
    for (int i = 0; i < g_pBootFile->zones.GetCount(); ++i) {
        CZone* zone = ElementAt<CZone>(g_pBootFile->zones, i);
        if (zone->kind != kZonePrimary)
            continue;
        // In a sorted box the new entry may land anywhere, so the zone pointer is attached at the
        // index addString returns. The upper-case text is for show; the pointer identifies the
        // zone.
        const int entry = m_zoneSelector->addString(ToText(platform::UpperAsciiText(zone->domain)));
        m_zoneSelector->setItemPointer(entry, zone);
    }
}

void ADV_rr::OnZoneSelected(int index) {
    CZone* zone = m_zoneSelector->itemPointer<CZone>(index);
    // The entry's pointer may be older than the model, so it is looked up in the zone list before
    // it is followed.
    if (zone == nullptr || g_pBootFile == nullptr || g_pBootFile->zones.IndexOf(zone) < 0)
        return;
    // A zone already loaded is not read again and shows its records as they stand in memory.
    if (!zone->loaded)
        zone->Load();
    ShowZone(zone);
}

// Starts the composing of a new record in the given zone: empty buffer, no type panel, common
// panel open. The domain is copied because ZoneStillExists later compares it with the zone found
// at that address.
void ADV_rr::ShowZone(CZone* zone) {
    m_pCurrentZone = zone;
    m_strCurrentDomain = zone->domain;
    m_records->setZone(zone);
    m_pCurrentRecord = nullptr;
    ClearEditBuffer();
    TransferToPanels();
    ClearTypePanel();
    m_commonPanel->setEnabled(true);
    m_commonPanel->show();
    EnableButtons(false, false);
}

// May run when the zone is already destroyed, so nothing here reads through m_pCurrentZone.
void ADV_rr::ClearPage() {
    ClearTypePanel();
    m_records->setZone(nullptr);
    m_pCurrentZone = nullptr;
    m_strCurrentDomain.clear();
    m_pCurrentRecord = nullptr;
    m_zoneSelector->resetContent();
    ClearEditBuffer();
    TransferToPanels();
    m_commonPanel->setEnabled(false);
    EnableButtons(false, false);
}

void ADV_rr::OnRecordSelected(int index) {
    CRR* record = m_list->itemData(index);
    if (record == nullptr)
        return;
    m_pCurrentRecord = record;
    m_buffer = BufferFromRecord(*record);
    // Save writes only the record's data, not its name, class, type or TTL, so the common panel is
    // locked while a record is selected.
    m_commonPanel->setEnabled(false);
    ShowTypePanel();
    EnableButtons(false, true);
}

void ADV_rr::OnRecordTypeChosen() {
    // This also reads the outgoing type panel, so a text typed there returns if the new type has
    // the same item.
    TransferFromPanels();
    ShowTypePanel();
    // Add needs both a class and a type. This handler tests the class and OnClassChosen the type,
    // so the user may choose them in either order.
    m_add->setEnabled(m_buffer.classIndex >= 0);
}

void ADV_rr::OnClassChosen() {
    m_add->setEnabled(m_commonPanel->typeList()->currentIndex() >= 0);
}

bool ADV_rr::TakeAddress(CRR& record) {
    const std::string& text = m_buffer[BufferItem::Address];
    // Tried on a probe first, so that a refused text leaves the record's present address alone.
    Address probe;
    if (probe.SetFromText(text)) {
        if (!record.address)
            record.address = std::make_unique<Address>();
        record.address->SetFromText(text);
        return true;
    }
    Refuse(QStringLiteral("\"%1\" is not a valid TCP/IP address !"), text);
    return false;
}

// A preference or TTL the zone file cannot hold would make the server drop the
// zone on its next load.
bool ADV_rr::NumbersFit(bool withTtl) const {
    const std::string& ttl = m_buffer[BufferItem::Ttl];
    if (withTtl && !NumberTextWithin(ttl, kMaxTtl)) {
        Refuse(QStringLiteral("\"%1\" is not a valid time to live (0 to 2147483647) !"), ttl);
        return false;
    }
    const std::string& preference = m_buffer[BufferItem::Preference];
    // The buffer may still hold a preference typed for another type; it counts only while the type
    // panel has a field for it. There "65535" passes and "65536" is refused.
    const bool shown = typePanel() != nullptr && typePanel()->control(BufferItem::Preference);
    if (shown && !NumberTextWithin(preference, kMaxPreference)) {
        Refuse(QStringLiteral("\"%1\" is not a valid preference (0 to 65535) !"), preference);
        return false;
    }
    return true;
}

void ADV_rr::OnAdd() {
    // The order matters: NumbersFit reads the buffer that TransferFromPanels has just filled. A
    // selected record rules out adding.
    if (m_pCurrentZone == nullptr || m_pCurrentRecord != nullptr || !TransferFromPanels() ||
        !NumbersFit(true))
        return;
    auto record = std::make_unique<CRR>();
    record->origin = m_pCurrentZone->domain;
    StoreBufferIdentity(m_buffer, *record);
    StoreBufferData(m_buffer, *record);
    // The test reads the record's type, so it follows the two store calls. On a refusal the
    // unique_ptr destroys the new record, and the panels keep what was typed.
    if (HasAddress(record->recordType) && !TakeAddress(*record))
        return;
    m_records->insertRecord(record.release());
    ResetToZoneShown();
    MarkPageModified(true);
}

void ADV_rr::OnSave() {
    const int row = m_list->currentSelection();
    CRR* record = m_list->itemData(row);
    if (record == nullptr)
        return;
    m_pCurrentRecord = record;
    // A refused number keeps the selection, so that it can be mended and saved.
    if (!TransferFromPanels() || !NumbersFit(false))
        return;
    m_list->setCurrentSelection(-1);
    if (HasAddress(record->recordType) && !TakeAddress(*record))
        return;
    // Runs after the address has been accepted, so a refused address leaves the record's other
    // data as it was. The row was noted at the top and is still known although the selection is
    // cleared.
    StoreBufferData(m_buffer, *record);
    m_records->refreshLine(row);
    ResetToZoneShown();
    MarkPageModified(true);
}

void ADV_rr::OnDelete() {
    const int row = m_list->currentSelection();
    if (m_list->itemData(row) == nullptr)
        return;
    // The pointer is dropped before the record is destroyed, so that the page holds no address of
    // a dead record.
    m_pCurrentRecord = nullptr;
    m_list->setCurrentSelection(-1);
    m_records->destroyRecord(row);
    ResetToZoneShown();
    MarkPageModified(true);
}

// Unlike ShowZone, this leaves the list's zone alone, as the callers have already updated the line
// concerned. The type panel goes before the transfer, so only the common panel is refilled with
// the empty buffer.
void ADV_rr::ResetToZoneShown() {
    ClearEditBuffer();
    ClearTypePanel();
    TransferToPanels();
    m_pCurrentRecord = nullptr;
    m_commonPanel->setEnabled(true);
    EnableButtons(false, false);
}
