// The status page of the controls panel: the service's state as a traffic
// light and a status line, Start, Stop and Restart, and the messages the
// service wrote to its event log since it last started. It refreshes once a
// second while the panel is open, also behind other pages.
#pragma once

#include "panel/panel_page.h"
#include "ui/data_exchange.h"
#include "ui/list_box.h"

class QLabel;
class QPushButton;

class CTRLStatus : public CPanelPage {
    Q_OBJECT

public:
    CTRLStatus();

    void RefreshStatus();
    void OnStart();
    void OnStop();
    void OnRestart();

    const QString& statusLine() const { return m_strStatus; }
    int iconId() const { return m_nIconId; }
    int timerId() const { return m_nTimer; }

    static constexpr int kHelpContext = 10000;
    static constexpr int kRefreshTimer = 1;
    static constexpr int kRefreshPeriodMs = 1000;

signals:
    // After each refresh of the timer: the other pages show the service's
    // state afresh at the same pace.
    void timerTicked();

protected:
    void onInitDialog() override;
    bool onSetActive() override;
    void onDestroy() override;
    void onTimer(int id) override;

private:
    void ShowStatus(const QString& text);
    void SetIcon(int iconId);
    void ShowInterrogation();
    // Answers false when the refresh is to end here (the log was cleared).
    bool UpdateEventList();
    void ListEventsSince(std::uint32_t count);
    void OnListDoubleClick(int line);

    QString m_strStatus;
    int m_nIconId;
    int m_nTimer = 0;
    QPushButton* m_start;
    QPushButton* m_stop;
    QPushButton* m_restart;
    QLabel* m_status;
    ui::ListBox* m_list;
    QLabel* m_icon;
    ui::DataExchange m_exchange{this};
};
