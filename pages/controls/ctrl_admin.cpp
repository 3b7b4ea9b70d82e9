/*
 * Shows two settings as pairs of radio buttons, where a button's index is the number stored. The
 * constructor builds the groups and connects the clicks, and onInitDialog selects the buttons from
 * the stored values. From then on a click goes straight to the settings, with no apply step.
 */
#include "pages/controls/ctrl_admin.h"

#include "panel/invocation_state.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char* const kTitle = "Admin Level";
const char* const kAdminGroupTitle = "DNS Administrator Level";
const char* const kBeginnerText = "Beginner";
const char* const kAdvancedText = "Advanced";
const char* const kReverseGroupTitle = "Reverse Mapping";
const char* const kClassCText = "C class based generation (Default)";
const char* const kByClassText = "Based on address class (A, B or C)";

// A group box holding the group's buttons, one below the other.
QGroupBox* MakeGroup(const char* title, const ui::RadioGroup& group, QWidget* parent) {
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < group.count(); ++i)
        layout->addWidget(group.button(i));
    return box;
}

// Turns a stored value into a button index. A missing value gives 0, the first button; 0 and 1
// stand for themselves; anything larger, such as 5, gives -1, which is neither button.
int IndexOf(std::optional<std::uint32_t> value) {
    if (!value)
        return 0;
    return *value <= 1 ? static_cast<int>(*value) : -1;
}

} // namespace

CTRLAdmin::CTRLAdmin()
    : CPanelPage(QString::fromLatin1(kTitle), kHelpContext), m_status(new QLabel(this)) {
    // The order of these calls fixes the indexes, 0 for the first button of a group and 1 for the
    // second. Swapping two calls would change the meaning of values already stored.
    m_adminGroup.addButton(QString::fromLatin1(kBeginnerText));
    m_adminGroup.addButton(QString::fromLatin1(kAdvancedText));
    m_reverseGroup.addButton(QString::fromLatin1(kClassCText));
    m_reverseGroup.addButton(QString::fromLatin1(kByClassText));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeGroup(kAdminGroupTitle, m_adminGroup, this));
    layout->addWidget(MakeGroup(kReverseGroupTitle, m_reverseGroup, this));
    layout->addStretch();
    layout->addWidget(m_status);
    m_exchange.radio(&m_adminGroup, m_nAdminLevel);
    m_exchange.radio(&m_reverseGroup, m_nReverseMapping);
    m_exchange.text(m_status, m_strStatus);

    // Each click is written at once; the index is the stored value.
    connect(&m_adminGroup, &ui::RadioGroup::clicked, this, [](int index) {
        WriteSettingsValue(kAdminLevelValue, static_cast<std::uint32_t>(index));
    });
    connect(&m_reverseGroup, &ui::RadioGroup::clicked, this, [](int index) {
        WriteSettingsValue(kGenerateCClassValue, static_cast<std::uint32_t>(index));
    });
}

void CTRLAdmin::onInitDialog() {
    // The members are set before toControls, which copies them to the radio groups.
    m_nAdminLevel = IndexOf(ReadSettingsValue(kAdminLevelValue));
    m_nReverseMapping = IndexOf(ReadSettingsValue(kGenerateCClassValue));
    m_exchange.toControls();
}
