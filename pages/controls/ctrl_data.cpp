/*
 * Turns three buttons into control codes for the service and keeps them enabled only while it
 * reports that it runs. The clicks go straight to SendServiceControl and change nothing on the
 * page. Both ways to a refresh, the page being activated and the status tick, end in
 * RefreshButtons.
 */
#include "pages/controls/ctrl_data.h"

#include "panel/service_channel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kTitle = "Database";
const char* const kDumpText = "Dump";
const char* const kReloadText = "Reload";
const char* const kCheckPointText = "Check Point";

} // namespace

CTRLData::CTRLData()
    : CPanelPage(QString::fromLatin1(kTitle), kHelpContext),
      m_dump(new QPushButton(QString::fromLatin1(kDumpText), this)),
      m_reload(new QPushButton(QString::fromLatin1(kReloadText), this)),
      m_checkPoint(new QPushButton(QString::fromLatin1(kCheckPointText), this)),
      m_status(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    for (QPushButton* button : {m_dump, m_reload, m_checkPoint}) {
        button->setMinimumWidth(140);
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
    layout->addStretch();
    layout->addWidget(m_status);
    m_exchange.text(m_status, m_strStatus);

    connect(m_dump, &QPushButton::clicked, this,
            [] { SendServiceControl(platform::kControlDumpDatabase); });
    connect(m_reload, &QPushButton::clicked, this,
            [] { SendServiceControl(platform::kControlReload); });
    connect(m_checkPoint, &QPushButton::clicked, this,
            [] { SendServiceControl(platform::kControlCheckpoint); });
}

bool CTRLData::onSetActive() {
    RefreshButtons();
    return true;
}

void CTRLData::OnStatusTick() {
    // A hidden page skips the tick and with it the query to the service; onSetActive catches up
    // when the page is activated.
    if (isVisible())
        RefreshButtons();
}

void CTRLData::RefreshButtons() {
    for (QPushButton* button : {m_dump, m_reload, m_checkPoint})
        button->setEnabled(false);
    // Asked once for all three buttons, so that one refresh cannot leave them in different states.
    const bool running = ServiceReportsRunning();
    for (QPushButton* button : {m_dump, m_reload, m_checkPoint})
        button->setEnabled(running);
    m_exchange.toControls();
}
