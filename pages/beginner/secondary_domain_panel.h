// The "Secondary Domain" panel: the addresses of the servers the domain's data
// is transferred from (the zone's masters), changed in the zone at once.
#pragma once

#include "pages/beginner/domain_panel.h"
#include "ui/data_exchange.h"
#include "ui/list_box.h"

#include <QString>

class QLineEdit;
class QPushButton;

class CSecondaryDomainPanel : public CDomainPanel {
    Q_OBJECT

public:
    explicit CSecondaryDomainPanel(BEGDomain& owner, QWidget* parent = nullptr);

    void LoadFromZone() override;
    void PushMembers() override;

    void DataSourceSelected();
    void AddressEdited();
    void AddDataSource();
    void DeleteDataSource();

private:
    void ReadControls();

    ui::DataExchange m_dx;
    QString m_strAddress;

    ui::ListBox* m_sources;
    QLineEdit* m_address;
    QPushButton* m_add;
    QPushButton* m_delete;
};
