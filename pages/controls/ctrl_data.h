// The database page of the controls panel: asks the running service to dump
// its database, reload it or write a checkpoint.
#pragma once

#include "panel/panel_page.h"
#include "ui/data_exchange.h"

class QLabel;
class QPushButton;

class CTRLData : public CPanelPage {
    Q_OBJECT

public:
    CTRLData();

    // Offers the requests only while the service reports that it runs.
    void RefreshButtons();
    // The status page's timer: refresh while the page is in front.
    void OnStatusTick();

    static constexpr int kHelpContext = 11000;

protected:
    bool onSetActive() override;

private:
    QString m_strStatus;
    QPushButton* m_dump;
    QPushButton* m_reload;
    QPushButton* m_checkPoint;
    QLabel* m_status;
    ui::DataExchange m_exchange{this};
};
