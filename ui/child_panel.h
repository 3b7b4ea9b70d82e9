// A modeless child panel shown inside a page (the detail panels that a page
// swaps as the selection changes). Like a page, it builds its controls in its
// constructor and is told when its window is created and destroyed.
#pragma once

#include <QFrame>

namespace ui {

class ChildPanel : public QFrame {
    Q_OBJECT

public:
    explicit ChildPanel(QWidget* parent = nullptr);

    // Places the panel into `area` (filling it), shows it and, the first
    // time, calls onInitDialog.
    void create(QWidget* area);
    // Hides the panel and calls onDestroy; create() may show it again.
    void destroy();
    bool isCreated() const { return created_; }

    virtual void onInitDialog() {}
    virtual void onDestroy() {}

private:
    bool created_ = false;
};

} // namespace ui
