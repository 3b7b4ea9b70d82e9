/*
 * Ties help to page activation: OnHelp later opens the topic of the page activated last.
 */
#include "panel/panel_page.h"

#include "panel/panel_app.h"

CPanelPage::CPanelPage(const QString& title, std::uint32_t helpContext, QWidget* parent)
    : ui::PropertyPage(title, parent), m_nHelpContext(helpContext) {}

void CPanelPage::onActivating() {
    PanelApp().SetHelpContext(m_nHelpContext);
    setHelpId(m_nHelpContext);
}
