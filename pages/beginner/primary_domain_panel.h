// The "Primary Domain" panel: the master name server and the administrator's
// mailbox of the domain's SOA record, and its backup name servers.
#pragma once

#include "pages/beginner/domain_panel.h"
#include "ui/data_exchange.h"
#include "ui/list_box.h"

#include <QString>

class CRR;
class QLineEdit;
class QPushButton;

class CPrimaryDomainPanel : public CDomainPanel {
    Q_OBJECT

public:
    explicit CPrimaryDomainPanel(BEGDomain& owner, QWidget* parent = nullptr);

    void LoadFromZone() override;
    void StoreToZone() override;
    void PushMembers() override;

    void BackupServerSelected();
    void BackupNameEdited();
    void AddBackupServer();
    void DeleteBackupServer();

private:
    void ReadControls();
    void StoreSoa();
    void StoreMasterNs();
    void StoreLocalhost();

    ui::DataExchange m_dx;
    CRR* m_pSoa = nullptr;
    CRR* m_pMasterNs = nullptr;
    CRR* m_pLocalhost = nullptr;
    QString m_strServer;
    QString m_strEmail;
    QString m_strHost;
    QString m_strSavedServer;
    QString m_strSavedEmail;

    QLineEdit* m_server;
    QLineEdit* m_email;
    ui::ListBox* m_backups;
    QLineEdit* m_host;
    QPushButton* m_add;
    QPushButton* m_delete;
};
