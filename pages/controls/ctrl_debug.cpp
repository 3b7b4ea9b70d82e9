#include "pages/controls/ctrl_debug.h"

#include "panel/invocation_state.h"
#include "panel/service_channel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const char* const kTitle = "Debug";
const char* const kSetToText = "Set to";
const char* const kSetStartupText = "Set Startup default";
// The list has no label of its own: the name screen readers give it.
const char* const kLevelsName = "Debug level";

// The levels 0 to 10 in this order; the leading blanks make the sorted order
// the level order, so an entry's index is its level.
const char* const kLevelTexts[] = {
    " 0 - Disabled", " 1 - Minimal", " 2 - ", " 3 - Normal (default)", " 4 -", " 5 -", " 6 -",
    " 7 -",          " 8 -",         " 9 -",  "10 - Maximal",
};

std::uint32_t StoredLevel() {
    return ReadSettingsValue(kDebugLevelValue).value_or(CTRLDebug::kDefaultLevel);
}

} // namespace

CTRLDebug::CTRLDebug()
    : CPanelPage(QString::fromLatin1(kTitle), kHelpContext),
      m_levels(new ui::ComboBox(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted, this)),
      m_setTo(new QPushButton(QString::fromLatin1(kSetToText), this)),
      m_setStartup(new QPushButton(QString::fromLatin1(kSetStartupText), this)),
      m_status(new QLabel(this)) {
    for (const char* text : kLevelTexts)
        m_levels->addString(QString::fromLatin1(text));
    m_levels->setAccessibleName(QString::fromLatin1(kLevelsName));
    m_setTo->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_setTo, 0, 0);
    layout->addWidget(m_levels, 0, 1);
    layout->addWidget(m_setStartup, 1, 0);
    layout->addWidget(m_status, 3, 0, 1, 2);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(2, 1);
    m_exchange.text(m_status, m_strStatus);

    connect(m_setTo, &QPushButton::clicked, this, &CTRLDebug::OnSetTo);
    connect(m_setStartup, &QPushButton::clicked, this, &CTRLDebug::OnSetStartupDefault);
}

void CTRLDebug::onInitDialog() {
    m_exchange.toControls();
}

bool CTRLDebug::onSetActive() {
    SelectStoredLevel();
    RefreshSetButton();
    return true;
}

// The timer only refreshes the button: selecting the stored level again each
// second would take back a level the user is about to send.
void CTRLDebug::OnStatusTick() {
    if (isVisible())
        RefreshSetButton();
}

void CTRLDebug::SelectStoredLevel() {
    const std::uint32_t level = StoredLevel();
    m_levels->setCurrentSelection(level <= platform::kMaxDebugLevel ? static_cast<int>(level) : -1);
}

void CTRLDebug::RefreshSetButton() {
    m_levels->setAccessibleName(QString::fromLatin1(kLevelsName));
    m_setTo->setEnabled(false);
    m_setTo->setEnabled(ServiceReportsRunning());
    m_exchange.toControls();
}

// With no selection (a stored level outside 0 to 10) this sends 135, as the
// index -1 gives.
void CTRLDebug::OnSetTo() {
    SendServiceControl(static_cast<std::uint32_t>(static_cast<int>(platform::kControlDebugLevel) +
                                                  m_levels->currentSelection()));
}

void CTRLDebug::OnSetStartupDefault() {
    const int selected = m_levels->currentSelection();
    const std::uint32_t previous = StoredLevel();
    if (!WriteSettingsValue(kDebugLevelValue, static_cast<std::uint32_t>(selected)))
        m_levels->setCurrentSelection(
            previous <= platform::kMaxDebugLevel ? static_cast<int>(previous) : -1);
}
