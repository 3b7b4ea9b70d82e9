// The Resource Records page of the advanced panel: the records of one primary
// zone, one line each; a record's data is edited in the common panel and the
// panel of its type, through the page's edit buffer. Changes act on the zone
// in memory at once; Apply saves the configuration.
#pragma once

#include "pages/expert/record_edit_buffer.h"
#include "panel/database_page.h"
#include "ui/subpanel_slot.h"

#include <QStackedWidget>
#include <string>

class CCommonRecordPanel;
class CRecordPanel;
class CRR;
class CZone;

class QPushButton;
class RecordListBox;
class RecordListModel;
namespace ui {
class ComboBox;
}

class ADV_rr : public CDatabasePage {
    Q_OBJECT

public:
    ADV_rr();
    ~ADV_rr() override;

    void ClearEditBuffer();
    void TransferToPanels();
    // Answers false when a panel refused its controls' values.
    bool TransferFromPanels();
    void ShowTypePanel();

    CZone* currentZone() const { return m_pCurrentZone; }
    CRR* currentRecord() const { return m_pCurrentRecord; }
    const RecordEditBuffer& editBuffer() const { return m_buffer; }
    ui::ComboBox* zoneSelector() const { return m_zoneSelector; }
    RecordListBox* recordList() const { return m_list; }
    CCommonRecordPanel* commonPanel() const { return m_commonPanel; }
    CRecordPanel* typePanel() const;
    QPushButton* addButton() const { return m_add; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* deleteButton() const { return m_delete; }

    static constexpr std::uint32_t kHelpContext = 32000;

protected:
    void onInitDialog() override;
    bool onSetActive() override;
    bool onKillActive() override;
    bool onApply() override;

private:
    void OnZoneListOpening();
    void OnZoneSelected(int index);
    void OnRecordSelected(int index);
    void OnRecordTypeChosen();
    void OnClassChosen();
    void OnAdd();
    void OnSave();
    void OnDelete();

    void ShowZone(CZone* zone);
    void ClearPage();
    void ClearTypePanel();
    // The page after Add, Save and Delete: the zone shown, nothing composed.
    void ResetToZoneShown();
    void EnableButtons(bool add, bool saveAndDelete);
    bool ZoneStillExists() const;
    // Sets an A or WKS record's address from the buffer; false after the
    // message when the text is not an address.
    bool TakeAddress(CRR& record);
    // Whether the preference shown (and the TTL, on Add) fits a zone file;
    // false after the message when not.
    bool NumbersFit(bool withTtl) const;

    CZone* m_pCurrentZone = nullptr;
    std::string m_strCurrentDomain; // to tell the zone from another one made in its place
    CRR* m_pCurrentRecord = nullptr;
    RecordEditBuffer m_buffer;

    ui::ComboBox* m_zoneSelector;
    RecordListModel* m_records;
    RecordListBox* m_list;
    QPushButton* m_add;
    QPushButton* m_save;
    QPushButton* m_delete;
    QStackedWidget* m_commonStack;
    QStackedWidget* m_typeStack;
    QWidget* m_commonArea;
    QWidget* m_typeArea;
    ui::SubpanelSlot m_commonSlot{m_commonArea};
    ui::SubpanelSlot m_typeSlot{m_typeArea};
    CCommonRecordPanel* m_commonPanel = nullptr;
};
