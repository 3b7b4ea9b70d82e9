// The base of every page of the three panels: it carries the page's help
// context and, each time the page becomes active, makes it the application's
// help context and the page's own help identifier.
#pragma once

#include "ui/property_page.h"

#include <cstdint>

class CPanelPage : public ui::PropertyPage {
    Q_OBJECT

public:
    CPanelPage(const QString& title, std::uint32_t helpContext, QWidget* parent = nullptr);

    std::uint32_t helpContext() const { return m_nHelpContext; }

protected:
    void onActivating() final;

private:
    std::uint32_t m_nHelpContext;
};
