/*
 * Sends the dump request and keeps two settings, a flag and an interval, in step with their
 * controls. onInitDialog loads both and has to run before the step buttons are used, because
 * m_nInterval starts in seconds and holds minutes from then on. After that a change goes to the
 * member first, then to the setting, and m_exchange shows it. The setting stays in seconds, so
 * WriteInterval multiplies on the way out.
 */
#include "pages/controls/ctrl_stats.h"

#include "panel/invocation_state.h"
#include "panel/service_channel.h"
#include "ui/control_label.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr std::uint32_t kSecondsPerMinute = 60;

const char* const kTitle = "Statistics";
const char* const kDumpText = "Dump statistics";
const char* const kDumpOnIntervalText = "Dump on interval";
const char* const kIntervalLabel = "Interval in minutes";
// The arrow buttons show no text: strings 1086 and 1085 name them.
const char* const kUpName = "Interval up";
const char* const kDownName = "Interval down";

} // namespace

CTRLStats::CTRLStats()
    : CPanelPage(QString::fromLatin1(kTitle), kHelpContext),
      m_dump(new QPushButton(QString::fromLatin1(kDumpText), this)),
      m_dumpOnIntervalBox(new QCheckBox(QString::fromLatin1(kDumpOnIntervalText), this)),
      m_intervalEdit(new QLineEdit(this)), m_up(new ui::BitmapButton(this)),
      m_down(new ui::BitmapButton(this)) {
    m_intervalEdit->setReadOnly(true);
    m_intervalEdit->setAlignment(Qt::AlignCenter);
    m_intervalEdit->setFixedWidth(70);
    m_up->setAccessibleName(QString::fromLatin1(kUpName));
    m_down->setAccessibleName(QString::fromLatin1(kDownName));
    QLabel* intervalLabel = ui::LabelFor(m_intervalEdit, QString::fromLatin1(kIntervalLabel));

    auto* interval = new QHBoxLayout;
    interval->addWidget(m_up);
    interval->addWidget(m_intervalEdit);
    interval->addWidget(m_down);
    interval->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_dump, 0, 0, Qt::AlignLeft);
    layout->addWidget(m_dumpOnIntervalBox, 1, 0);
    layout->addWidget(intervalLabel, 2, 0);
    layout->addLayout(interval, 3, 0);
    layout->setRowStretch(4, 1);
    m_exchange.check(m_dumpOnIntervalBox, m_bDumpOnInterval);
    m_exchange.text(m_intervalEdit, m_strInterval);

    connect(m_dump, &QPushButton::clicked, this,
            [] { SendServiceControl(platform::kControlDumpStatistics); });
    // clicked reports the user's clicks and not a setChecked from code, so showing a value this
    // way does not write it again.
    connect(m_dumpOnIntervalBox, &QCheckBox::clicked, this, &CTRLStats::OnDumpOnInterval);
    connect(m_up, &QAbstractButton::clicked, this, &CTRLStats::StepUp);
    connect(m_down, &QAbstractButton::clicked, this, &CTRLStats::StepDown);
}

void CTRLStats::onInitDialog() {
    // A value that cannot be read leaves the member's default: dumping on, every 900 seconds.
    if (ReadSettingsValue(kStatsEnabledValue))
        m_bDumpOnInterval = g_dwRegValue != 0;
    if (ReadSettingsValue(kStatsIntervalValue))
        m_nInterval = g_dwRegValue;
    // Still in seconds here. Anything outside 900 to 604800 becomes 900, so 700000 falls to the
    // shortest interval, not to the longest.
    if (m_nInterval > kMaxMinutes * kSecondsPerMinute || m_nInterval < kDefaultSeconds)
        m_nInterval = kDefaultSeconds;
    // Minutes from here on, with the remainder dropped: 1000 seconds give 16.
    m_nInterval /= kSecondsPerMinute;
    m_strInterval = QString::number(m_nInterval);

    m_up->loadBitmaps(ui::DrawArrowBitmap(ui::ArrowDirection::Up, false),
                      ui::DrawArrowBitmap(ui::ArrowDirection::Up, true));
    m_up->sizeToContent();
    m_down->loadBitmaps(ui::DrawArrowBitmap(ui::ArrowDirection::Down, false),
                        ui::DrawArrowBitmap(ui::ArrowDirection::Down, true));
    m_down->sizeToContent();
    m_exchange.toControls();
}

bool CTRLStats::onSetActive() {
    RefreshDumpButton();
    return true;
}

void CTRLStats::OnStatusTick() {
    if (isVisible())
        RefreshDumpButton();
}

void CTRLStats::RefreshDumpButton() {
    m_dump->setEnabled(false);
    m_dump->setEnabled(ServiceReportsRunning());
}

void CTRLStats::OnDumpOnInterval() {
    m_exchange.fromControls();
    WriteSettingsValue(kStatsEnabledValue, m_bDumpOnInterval ? 1 : 0);
    m_exchange.toControls();
}

void CTRLStats::StepUp() {
    // The cap also catches values that are no multiple of 15: 10070 would give 10085 and becomes
    // 10080.
    m_nInterval = std::min(m_nInterval + kStepMinutes, kMaxMinutes);
    WriteInterval();
}

void CTRLStats::StepDown() {
    // Unsigned, but it cannot wrap: once loaded the value is at least 15, so the lowest result is
    // 0, which the next test lifts to 15.
    m_nInterval -= kStepMinutes;
    if (m_nInterval < kMinMinutes)
        m_nInterval = kMinMinutes;
    WriteInterval();
}

void CTRLStats::WriteInterval() {
    WriteSettingsValue(kStatsIntervalValue, m_nInterval * kSecondsPerMinute);
    m_strInterval = QString::number(m_nInterval);
    m_exchange.toControls();
}
