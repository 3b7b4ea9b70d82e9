// The administrator level page of the controls panel: the administrator level
// and the reverse-mapping mode, each a pair of radio buttons written to the
// settings key at every click.
#pragma once

#include "panel/panel_page.h"
#include "ui/data_exchange.h"
#include "ui/radio_group.h"

class QLabel;

class CTRLAdmin : public CPanelPage {
    Q_OBJECT

public:
    CTRLAdmin();

    int adminLevelIndex() const { return m_nAdminLevel; }
    int reverseMappingIndex() const { return m_nReverseMapping; }

    static constexpr int kHelpContext = 14000;

protected:
    void onInitDialog() override;

private:
    QString m_strStatus;
    int m_nAdminLevel = -1;
    int m_nReverseMapping = -1;
    ui::RadioGroup m_adminGroup{this};
    ui::RadioGroup m_reverseGroup{this};
    QLabel* m_status;
    ui::DataExchange m_exchange{this};
};
