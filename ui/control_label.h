// The label of a control: it names the control for screen readers and
// desktop automation (its accessible name is the label's text) and moves the
// focus to it on its mnemonic.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace ui {

// A new label with `text` beside `control` (a child of the control's parent).
QLabel* LabelFor(QWidget* control, const QString& text);

} // namespace ui
