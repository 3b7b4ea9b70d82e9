#include "pages/controls/ctrl_admin.h"

#include "panel/invocation_state.h"
#include "panel/panel_app.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QGroupBox* MakeGroup(const QString& title, QRadioButton* first, QRadioButton* second,
                     QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(first);
    layout->addWidget(second);
    return group;
}

// Selects the button at `index` of an exclusive group; any other index
// leaves the group with no button selected.
void SelectInGroup(QButtonGroup* group, int index) {
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(group->id(button) == index);
    group->setExclusive(true);
}

int IndexOf(std::optional<std::uint32_t> value) {
    if (!value)
        return 0;
    return *value <= 1 ? static_cast<int>(*value) : -1;
}

} // namespace

CTRLAdmin::CTRLAdmin()
    : ui::PropertyPage(QStringLiteral("Admin Level")),
      m_beginner(new QRadioButton(QStringLiteral("Beginner"), this)),
      m_advanced(new QRadioButton(QStringLiteral("Advanced"), this)),
      m_classC(new QRadioButton(QStringLiteral("C class based generation (Default)"), this)),
      m_byClass(new QRadioButton(QStringLiteral("Based on address class (A, B or C)"), this)),
      m_adminGroup(new QButtonGroup(this)), m_reverseGroup(new QButtonGroup(this)),
      m_status(new QLabel(this)) {
    m_adminGroup->addButton(m_beginner, 0);
    m_adminGroup->addButton(m_advanced, 1);
    m_reverseGroup->addButton(m_classC, 0);
    m_reverseGroup->addButton(m_byClass, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        MakeGroup(QStringLiteral("DNS Administrator Level"), m_beginner, m_advanced, this));
    layout->addWidget(MakeGroup(QStringLiteral("Reverse Mapping"), m_classC, m_byClass, this));
    layout->addStretch();
    layout->addWidget(m_status);

    connect(m_beginner, &QRadioButton::clicked, this,
            [] { WriteSettingsValue(kAdminLevelValue, 0); });
    connect(m_advanced, &QRadioButton::clicked, this,
            [] { WriteSettingsValue(kAdminLevelValue, 1); });
    connect(m_classC, &QRadioButton::clicked, this,
            [] { WriteSettingsValue(kGenerateCClassValue, 0); });
    connect(m_byClass, &QRadioButton::clicked, this,
            [] { WriteSettingsValue(kGenerateCClassValue, 1); });
}

void CTRLAdmin::onInitDialog() {
    m_nAdminLevel = IndexOf(ReadSettingsValue(kAdminLevelValue));
    m_nReverseMapping = IndexOf(ReadSettingsValue(kGenerateCClassValue));
    PushMembers();
}

bool CTRLAdmin::onSetActive() {
    PanelApp().SetHelpContext(kHelpContext);
    setHelpId(kHelpContext);
    return true;
}

void CTRLAdmin::PushMembers() {
    SelectInGroup(m_adminGroup, m_nAdminLevel);
    SelectInGroup(m_reverseGroup, m_nReverseMapping);
    m_status->setText(m_strStatus);
}
