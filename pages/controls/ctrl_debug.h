// The debug page of the controls panel: sets the running service's debug level
// at once, or stores the level it starts with.
#pragma once

#include "panel/panel_page.h"
#include "ui/combo_box.h"
#include "ui/data_exchange.h"

class QLabel;
class QPushButton;

class CTRLDebug : public CPanelPage {
    Q_OBJECT

public:
    CTRLDebug();

    // Selects the stored startup level again.
    void SelectStoredLevel();
    // Offers "Set to" only while the service reports that it runs.
    void RefreshSetButton();
    void OnStatusTick();
    void OnSetTo();
    void OnSetStartupDefault();

    static constexpr int kHelpContext = 12000;
    static constexpr std::uint32_t kDefaultLevel = 3;

protected:
    void onInitDialog() override;
    bool onSetActive() override;

private:
    QString m_strStatus;
    ui::ComboBox* m_levels;
    QPushButton* m_setTo;
    QPushButton* m_setStartup;
    QLabel* m_status;
    ui::DataExchange m_exchange{this};
};
