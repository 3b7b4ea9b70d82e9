// The "Domain Default" page of the beginner panel: what belongs to a primary
// domain's own name, its default address, its mail gateways and its aliases.
#pragma once

#include "panel/database_page.h"
#include "ui/data_exchange.h"

#include <QString>
#include <string>

class CRR;
class CZone;
class QLineEdit;
class QPushButton;

namespace ui {
class ComboBox;
class ListBox;
} // namespace ui

class BEGDefault : public CDatabasePage {
    Q_OBJECT

public:
    BEGDefault();

    void FillDomainList();
    void ChooseDomain();
    void DefaultAddressEdited();
    void AddDefaultAddress();
    void DeleteDefaultAddress();
    void MailGatewaySelected();
    void FillHostChoice(ui::ComboBox* box);
    void MailGatewayEdited();
    void AddMailGateway();
    void ClearMailForm();
    void DeleteMailGateway();
    void AliasSelected();
    void AliasEdited();
    void AddAlias();
    void ClearAliasForm();
    void DeleteAlias();

    static constexpr unsigned kHelpContext = 22000;

protected:
    void onInitDialog() override;
    bool onSetActive() override;
    bool onApply() override;

private:
    void ReadControls();
    void PushMembers();
    void ShowNoDomain();
    void SetEditingEnabled(bool enabled);
    void ShowDefaultAddress(CRR* record);
    void ForgetDefaultAddress();
    void AddMailLine(CRR* record);
    void AddAliasLine(CRR* record);

    ui::DataExchange m_dx;
    CZone* m_pZone = nullptr;
    std::string m_strDomain; // the chosen zone's name, to tell it from a zone made since
    CRR* m_pDefault = nullptr;
    QString m_strDefault;
    QString m_strAlias;
    QString m_strPreference;
    QString m_strMailHost;
    QString m_strTarget;

    ui::ComboBox* m_domains;
    QLineEdit* m_default;
    QPushButton* m_defaultAdd;
    QPushButton* m_defaultDelete;
    ui::ListBox* m_mail;
    QLineEdit* m_preference;
    ui::ComboBox* m_mailHost;
    QPushButton* m_mailAdd;
    QPushButton* m_mailSave;
    QPushButton* m_mailDelete;
    ui::ListBox* m_aliases;
    QLineEdit* m_aliasName;
    ui::ComboBox* m_target;
    QPushButton* m_aliasAdd;
    QPushButton* m_aliasSave;
    QPushButton* m_aliasDelete;
};
