#include "pages/controls/ctrl_data.h"

#include "panel/panel_app.h"
#include "panel/service_channel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CTRLData::CTRLData()
    : ui::PropertyPage(QStringLiteral("Database")),
      m_dump(new QPushButton(QStringLiteral("Dump"), this)),
      m_reload(new QPushButton(QStringLiteral("Reload"), this)),
      m_checkPoint(new QPushButton(QStringLiteral("Check Point"), this)),
      m_status(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    for (QPushButton* button : {m_dump, m_reload, m_checkPoint}) {
        button->setMinimumWidth(140);
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
    layout->addStretch();
    layout->addWidget(m_status);

    connect(m_dump, &QPushButton::clicked, this,
            [] { SendServiceControl(platform::kControlDumpDatabase); });
    connect(m_reload, &QPushButton::clicked, this,
            [] { SendServiceControl(platform::kControlReload); });
    connect(m_checkPoint, &QPushButton::clicked, this,
            [] { SendServiceControl(platform::kControlCheckpoint); });
}

bool CTRLData::onSetActive() {
    PanelApp().SetHelpContext(kHelpContext);
    setHelpId(kHelpContext);
    RefreshButtons();
    return true;
}

void CTRLData::OnStatusTick() {
    if (isVisible())
        RefreshButtons();
}

void CTRLData::RefreshButtons() {
    for (QPushButton* button : {m_dump, m_reload, m_checkPoint})
        button->setEnabled(false);
    const bool running = ServiceReportsRunning();
    for (QPushButton* button : {m_dump, m_reload, m_checkPoint})
        button->setEnabled(running);
    PushMembers();
}

void CTRLData::PushMembers() {
    m_status->setText(m_strStatus);
}
