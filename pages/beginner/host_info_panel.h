// The host-information panel of the Hosts page: the host's CPU and operating
// system, and whether it also answers to the names ftp, www and news.
#pragma once

#include "ui/child_panel.h"
#include "ui/data_exchange.h"

#include <QString>

class QCheckBox;

namespace ui {
class ComboBox;
}

class CHostInfoPanel : public ui::ChildPanel {
    Q_OBJECT

public:
    explicit CHostInfoPanel(QWidget* parent = nullptr);

    void PushMembers() { m_dx.toControls(); }
    void ReadControls() { m_dx.fromControls(); }

    bool m_bFtp = false;
    bool m_bWww = false;
    bool m_bNews = false;
    QString m_strOs;
    QString m_strCpu;

private:
    ui::DataExchange m_dx;
    ui::ComboBox* m_cpu;
    ui::ComboBox* m_os;
    QCheckBox* m_ftp;
    QCheckBox* m_www;
    QCheckBox* m_news;
};
