/*
 * Builds the host information controls and binds them to the panel's public members. A caller sets
 * those members and calls PushMembers to show them, or calls ReadControls and then takes the
 * values from the members. No record is touched here, so moving the values to and from the zone is
 * left to the caller.
 */
#include "pages/beginner/host_info_panel.h"

#include "model/rr_types.h"
#include "pages/beginner/labelled_control.h"
#include "ui/combo_box.h"
#include "ui/control_label.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using beginner::Labelled;
using ui::LabelFor;

namespace {

// "<Not Specified>" first, then the names; the sorted box shows them in its order.
void FillVocabulary(ui::ComboBox& box, const std::vector<std::string>& names) {
    std::vector<ui::ItemLine> lines;
    lines.reserve(names.size());
    for (const std::string& name : names)
        lines.push_back({QString::fromStdString(name)});
    box.addStrings(std::move(lines));
}

} // namespace

CHostInfoPanel::CHostInfoPanel(QWidget* parent)
    : ui::ChildPanel(parent), m_dx(this),
      m_cpu(new ui::ComboBox(ui::ComboKind::Editable, ui::ItemOrder::Sorted, this)),
      m_os(new ui::ComboBox(ui::ComboKind::Editable, ui::ItemOrder::Sorted, this)),
      m_ftp(
          Labelled(new QCheckBox(QStringLiteral("FTP Server (Can respond to the FTP name)"), this),
                   QStringLiteral("FTP Server (Can respond to the FTP name)"), "ftp")),
      m_www(
          Labelled(new QCheckBox(QStringLiteral("Web Server (Can respond to the WWW name)"), this),
                   QStringLiteral("Web Server (Can respond to the WWW name)"), "www")),
      m_news(Labelled(
          new QCheckBox(QStringLiteral("News Server (Can respond to the NEWS name)"), this),
          QStringLiteral("News Server (Can respond to the NEWS name)"), "news")) {
    // What the user types is stored as typed, not completed to a name of the list.
    m_cpu->setCompleter(nullptr);
    m_os->setCompleter(nullptr);
    FillVocabulary(*m_cpu, HinfoCpuNames());
    FillVocabulary(*m_os, HinfoOsNames());

    auto* info = new QGroupBox(QStringLiteral("Host Info (optional)"), this);
    auto* infoGrid = new QGridLayout(info);
    // The initializer list made the controls children of the panel itself; here they become
    // children of the group box whose layout places them.
    m_cpu->setParent(info);
    m_os->setParent(info);
    infoGrid->addWidget(LabelFor(m_cpu, QStringLiteral("CPU :")), 0, 0);
    infoGrid->addWidget(m_cpu, 0, 1);
    infoGrid->addWidget(LabelFor(m_os, QStringLiteral("OS :")), 1, 0);
    infoGrid->addWidget(m_os, 1, 1);
    infoGrid->setColumnStretch(1, 1);

    auto* uses = new QGroupBox(QStringLiteral("Will be used as (optional)"), this);
    auto* usesLayout = new QVBoxLayout(uses);
    for (QCheckBox* box : {m_ftp, m_www, m_news}) {
        box->setParent(uses);
        usesLayout->addWidget(box);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(info);
    layout->addWidget(uses);

    // The exchange is told of the members once. Each later transfer copies all five in one
    // direction: pushing overwrites what the user has typed since the last read, and reading
    // overwrites member values that were not pushed yet.
    m_dx.comboText(m_cpu, m_strCpu);
    m_dx.comboText(m_os, m_strOs);
    m_dx.check(m_ftp, m_bFtp);
    m_dx.check(m_www, m_bWww);
    m_dx.check(m_news, m_bNews);
}
