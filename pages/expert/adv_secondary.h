// The secondary zones page of the advanced panel: lists the secondary zones
// with their first two masters and backup files, adds a zone, changes the
// selected one and deletes one.
#pragma once

#include "pages/expert/adv_zone_page.h"

class TList;

class ADV_Secondary : public AdvZonePage {
    Q_OBJECT

public:
    ADV_Secondary();

    void EntryCheck() override;
    void AddZone() override;
    // The fields go into the selected zone, then the edit ends.
    void SaveZone() override;

    static constexpr unsigned kHelpContext = 33000;

protected:
    void ShowZone(const CZone& zone) override;
    void ClearFields() override;

private:
    // The masters that the two address fields give, in field order; false,
    // after the invalid-address message, when one is not an address.
    bool MastersFromFields(TList& masters) const;
    bool FieldsComplete() const;

    QString m_strDomain;
    QString m_strMaster1;
    QString m_strMaster2;
    QString m_strFile;

    QLineEdit* m_domain;
    QLineEdit* m_master1;
    QLineEdit* m_master2;
    QLineEdit* m_file;
};
