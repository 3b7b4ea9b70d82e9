// The statistics page of the controls panel: asks the running service to dump
// its statistics, and edits whether it dumps them periodically and how often.
// Both settings are written the moment they change.
#pragma once

#include "panel/panel_page.h"
#include "ui/bitmap_button.h"
#include "ui/data_exchange.h"

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CTRLStats : public CPanelPage {
    Q_OBJECT

public:
    CTRLStats();

    void RefreshDumpButton();
    void OnStatusTick();
    void OnDumpOnInterval();
    void StepUp();
    void StepDown();

    std::uint32_t interval() const { return m_nInterval; }

    static constexpr int kHelpContext = 13000;
    static constexpr std::uint32_t kMinMinutes = 15;
    static constexpr std::uint32_t kMaxMinutes = 10080;
    static constexpr std::uint32_t kStepMinutes = 15;
    static constexpr std::uint32_t kDefaultSeconds = 900;

protected:
    void onInitDialog() override;
    bool onSetActive() override;

private:
    void WriteInterval();

    std::uint32_t m_nInterval = kDefaultSeconds;
    QString m_strInterval;
    bool m_bDumpOnInterval = true;
    QPushButton* m_dump;
    QCheckBox* m_dumpOnIntervalBox;
    QLineEdit* m_intervalEdit;
    ui::BitmapButton* m_up;
    ui::BitmapButton* m_down;
    ui::DataExchange m_exchange{this};
};
