#include "ui/subpanel_slot.h"

namespace ui {

void SubpanelSlot::place(std::unique_ptr<ChildPanel> panel) {
    clear();
    panel_ = panel.release();
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    // Creating must not move the focus from where the user works on the page.
    QWidget* focus = area_->window()->focusWidget();
    panel_->create(area_);
    if (focus != nullptr && focus != area_->window()->focusWidget())
        focus->setFocus(Qt::OtherFocusReason);
}

void SubpanelSlot::clear() {
    if (panel_ == nullptr)
        return;
    ChildPanel* panel = panel_;
    panel_ = nullptr;
    panel->destroy();
    delete panel;
}

} // namespace ui
