// The primary zones page of the advanced panel: lists the primary zones with
// their files, adds a zone (with a default SOA and NS record when its file
// holds none) and deletes one.
#pragma once

#include "pages/expert/adv_zone_page.h"

class ADV_Primary : public AdvZonePage {
    Q_OBJECT

public:
    ADV_Primary();

    void EntryCheck() override;
    void AddZone() override;
    // Only ends the edit: renaming a zone or changing its file takes a
    // delete and an add.
    void SaveZone() override { EndEdit(); }

    static constexpr unsigned kHelpContext = 31000;

protected:
    void ShowZone(const CZone& zone) override;
    void ClearFields() override;

private:
    QString m_strDomain;
    QString m_strFile;

    QLineEdit* m_domain;
    QLineEdit* m_file;
};
