// The database page of the controls panel: asks the running service to dump
// its database, reload it or write a checkpoint.
#pragma once

#include "ui/property_page.h"

class QLabel;
class QPushButton;

class CTRLData : public ui::PropertyPage {
    Q_OBJECT

public:
    CTRLData();

    // Offers the requests only while the service reports that it runs.
    void RefreshButtons();
    // The status page's timer: refresh while the page is in front.
    void OnStatusTick();

    QPushButton* dumpButton() const { return m_dump; }
    QPushButton* reloadButton() const { return m_reload; }
    QPushButton* checkPointButton() const { return m_checkPoint; }

    static constexpr int kHelpContext = 11000;

protected:
    bool onSetActive() override;

private:
    void PushMembers();

    QString m_strStatus;
    QPushButton* m_dump;
    QPushButton* m_reload;
    QPushButton* m_checkPoint;
    QLabel* m_status;
};
