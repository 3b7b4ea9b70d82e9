// The "Hosts List" page of the beginner panel: the hosts of one primary
// domain, each with its address, and the host information and aliases of the
// selected one.
#pragma once

#include "panel/database_page.h"
#include "ui/data_exchange.h"
#include "ui/subpanel_slot.h"

#include <QMetaObject>
#include <QString>

class CHostInfoPanel;
class CRR;
class CZone;
class QLineEdit;
class QPushButton;

namespace ui {
class ComboBox;
class ListBox;
} // namespace ui

class BEGHosts : public CDatabasePage {
    Q_OBJECT

public:
    BEGHosts();

    void FillDomainList();
    void ChooseDomain();
    void SelectHost();
    void NameOrAddressEdited();
    void AddHost();
    void SaveHost();
    void DeleteHost();
    void StoreHostInfo();
    void ClearForm();

    static constexpr unsigned kHelpContext = 21000;

protected:
    void onInitDialog() override;
    bool onSetActive() override;
    bool onKillActive() override;
    bool onApply() override;
    void onDestroy() override;

private:
    void ReadControls();
    void PushMembers();
    void ListHosts();
    void ShowNoDomain();
    void RestoreChosenDomain();
    void SetEditsEnabled(bool enabled);
    void StoreAlias(const char* use, bool& wanted, CRR*& alias);
    void FocusChanged(QWidget* old, QWidget* now);
    CHostInfoPanel* Panel() const;

    ui::DataExchange m_dx;
    CZone* m_pZone = nullptr;
    std::string m_strDomain; // the chosen zone's name, to tell it from a zone made since
    CRR* m_pSelected = nullptr;
    CRR* m_pHost = nullptr;
    CRR* m_pFtp = nullptr;
    CRR* m_pWww = nullptr;
    CRR* m_pNews = nullptr;
    CRR* m_pHinfo = nullptr;
    bool m_bWww = false;
    bool m_bFtp = false;
    bool m_bNews = false;
    QString m_strOs;
    QString m_strCpu;
    QString m_strHost;
    QString m_strAddress;
    bool m_bStoring = false;

    ui::ComboBox* m_domains;
    ui::ListBox* m_hosts;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QPushButton* m_add;
    QPushButton* m_save;
    QPushButton* m_delete;
    QWidget* m_panelArea;
    ui::SubpanelSlot m_panel;
    QMetaObject::Connection m_focusWatch;
};
