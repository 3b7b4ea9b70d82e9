// The place in a page where one subpanel at a time is shown (the detail
// panel that follows the page's selection). The slot owns that panel: showing
// another one destroys the one before (onDestroy, then the object), and so
// does clear() or the slot's own end.
#pragma once

#include "ui/child_panel.h"

#include <QPointer>
#include <memory>

namespace ui {

class SubpanelSlot {
public:
    // `area` is the page's widget that the panel fills.
    explicit SubpanelSlot(QWidget* area) : area_(area) {}
    ~SubpanelSlot() { clear(); }
    SubpanelSlot(const SubpanelSlot&) = delete;
    SubpanelSlot& operator=(const SubpanelSlot&) = delete;

    // Replaces the current panel by `panel`: creates it into the area
    // (onInitDialog), then shows it without taking the focus. Answers it.
    template <class Panel> Panel* show(std::unique_ptr<Panel> panel) {
        Panel* shown = panel.get();
        place(std::move(panel));
        return shown;
    }
    // Destroys the current panel, if any.
    void clear();

    ChildPanel* panel() const { return panel_; }
    bool empty() const { return panel_ == nullptr; }
    QWidget* area() const { return area_; }

private:
    void place(std::unique_ptr<ChildPanel> panel);

    QWidget* area_;
    // Also a child of the area: should the area go first, it takes the panel with it.
    QPointer<ChildPanel> panel_;
};

} // namespace ui
