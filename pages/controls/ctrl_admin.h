// The administrator level page of the controls panel: the administrator level
// and the reverse-mapping mode, each a pair of radio buttons written to the
// settings key at every click.
#pragma once

#include "ui/property_page.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

class CTRLAdmin : public ui::PropertyPage {
    Q_OBJECT

public:
    CTRLAdmin();

    int adminLevelIndex() const { return m_nAdminLevel; }
    int reverseMappingIndex() const { return m_nReverseMapping; }
    QRadioButton* beginnerButton() const { return m_beginner; }
    QRadioButton* advancedButton() const { return m_advanced; }
    QRadioButton* classCButton() const { return m_classC; }
    QRadioButton* byClassButton() const { return m_byClass; }

    static constexpr int kHelpContext = 14000;

protected:
    void onInitDialog() override;
    bool onSetActive() override;

private:
    void PushMembers();

    QString m_strStatus;
    int m_nAdminLevel = -1;
    int m_nReverseMapping = -1;
    QRadioButton* m_beginner;
    QRadioButton* m_advanced;
    QRadioButton* m_classC;
    QRadioButton* m_byClass;
    QButtonGroup* m_adminGroup;
    QButtonGroup* m_reverseGroup;
    QLabel* m_status;
};
