// The primary zones page of the advanced panel: lists the primary zones with
// their files, adds a zone (with a default SOA and NS record when its file
// holds none) and deletes one.
#pragma once

#include "panel/database_page.h"
#include "ui/data_exchange.h"
#include "ui/list_box.h"

class CZone;
class QLineEdit;
class QPushButton;

class ADV_Primary : public CDatabasePage {
    Q_OBJECT

public:
    ADV_Primary();

    void SelectZone();
    void EntryCheck();
    void AddZone();
    void EndEdit();
    void DeleteZone();

    static constexpr unsigned kHelpContext = 31000;

protected:
    void onInitDialog() override;
    bool onSetActive() override;
    bool onApply() override;

private:
    // A save may have destroyed a zone of the list (a primary zone for the
    // root) and added the loopback zone.
    void FollowModel();

    QString m_strDomain;
    QString m_strFile;
    CZone* m_pCurrentZone = nullptr;

    ui::ListBox* m_zones;
    QLineEdit* m_domain;
    QLineEdit* m_file;
    QPushButton* m_add;
    QPushButton* m_save;
    QPushButton* m_delete;
    ui::DataExchange m_exchange;
};
