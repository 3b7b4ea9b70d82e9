// The "Domains" page of the beginner panel: the primary ("Master") and
// secondary ("Backup") domains, with the detail panel of the selected one.
#pragma once

#include "panel/database_page.h"
#include "ui/data_exchange.h"
#include "ui/list_box.h"
#include "ui/subpanel_slot.h"

#include <QString>

class CDomainPanel;
class CZone;
class QLineEdit;
class QPushButton;

namespace ui {
class RadioGroup;
}

class BEGDomain : public CDatabasePage {
    Q_OBJECT

public:
    BEGDomain();

    void FillList();
    void ClearForm();
    void NameEdited();
    void TypeChosen(int type);
    void SelectDomain();
    void AddDomain();
    void SaveDomain();
    void DeleteDomain();

    static constexpr unsigned kHelpContext = 20000;

protected:
    void onInitDialog() override;
    bool onSetActive() override;
    bool onKillActive() override;
    bool onApply() override;

private:
    void ReadControls();
    void PushMembers();
    CDomainPanel* Subpanel() const;
    void StoreSubpanel();
    void RebuildList();
    // Returns the new line's index in the sorted list.
    int AddListLine(CZone* zone);
    // True means refused: a message has been shown and the caller must stop.
    bool RefuseName() const;

    ui::DataExchange m_dx;
    QString m_strName;
    // Holds a zone kind as well as the radio index; -1 while nothing is chosen.
    int m_nType = -1;
    // Points into g_pBootFile->zones while a domain is open, and must be reset when that zone is
    // destroyed.
    CZone* m_pZone = nullptr;

    ui::ListBox* m_list;
    QLineEdit* m_name;
    ui::RadioGroup* m_types;
    QPushButton* m_add;
    QPushButton* m_save;
    QPushButton* m_delete;
    // Must stay declared before m_subpanel, whose initializer takes this widget.
    QWidget* m_panelArea;
    ui::SubpanelSlot m_subpanel;
};
