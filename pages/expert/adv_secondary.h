// The secondary zones page of the advanced panel: lists the secondary zones
// with their first two masters and backup files, adds a zone, changes the
// selected one and deletes one.
#pragma once

#include "panel/database_page.h"
#include "ui/data_exchange.h"
#include "ui/list_box.h"

class CZone;
class TList;
class QLineEdit;
class QPushButton;

class ADV_Secondary : public CDatabasePage {
    Q_OBJECT

public:
    ADV_Secondary();

    void SelectZone();
    void EntryCheck();
    void AddZone();
    // "Save": the fields go into the selected zone, then the edit ends.
    void StoreToZone();
    void EndEdit();
    void DeleteZone();

    static constexpr unsigned kHelpContext = 33000;

protected:
    void onInitDialog() override;
    bool onSetActive() override;

private:
    // The masters that the two address fields give, in field order; false,
    // after the invalid-address message, when one is not an address.
    bool MastersFromFields(TList& masters) const;
    bool FieldsComplete() const;

    QString m_strDomain;
    QString m_strMaster1;
    QString m_strMaster2;
    QString m_strFile;
    CZone* m_pCurrentZone = nullptr;

    ui::ListBox* m_zones;
    QLineEdit* m_domain;
    QLineEdit* m_master1;
    QLineEdit* m_master2;
    QLineEdit* m_file;
    QPushButton* m_add;
    QPushButton* m_save;
    QPushButton* m_delete;
    ui::DataExchange m_exchange;
};
