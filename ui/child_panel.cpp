/*
 * Moves a frame that starts hidden into the layout of a given area; created_ makes onInitDialog
 * and onDestroy run once per create and destroy pair.
 */
#include "ui/child_panel.h"

#include <QLayout>
#include <QVBoxLayout>

namespace ui {

ChildPanel::ChildPanel(QWidget* parent) : QFrame(parent) {
    hide();
}

void ChildPanel::create(QWidget* area) {
    if (area->layout() == nullptr)
        new QVBoxLayout(area);
    setParent(area);
    area->layout()->setContentsMargins(0, 0, 0, 0);
    area->layout()->addWidget(this);
    show();
    // A repeated create still moves the panel into the new area but skips onInitDialog.
    if (created_)
        return;
    created_ = true;
    onInitDialog();
}

void ChildPanel::destroy() {
    if (!created_)
        return;
    hide();
    if (parentWidget() != nullptr && parentWidget()->layout() != nullptr)
        parentWidget()->layout()->removeWidget(this);
    created_ = false;
    onDestroy();
}

} // namespace ui
