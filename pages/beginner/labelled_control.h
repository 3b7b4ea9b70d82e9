// Controls of the beginner pages carry their label's text as their accessible
// name, and a name of their own where a page repeats a label ("Add" in each
// group).
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace beginner {

template <class Control>
Control* Labelled(Control* control, const QString& label, const char* objectName) {
    control->setAccessibleName(label);
    control->setObjectName(QLatin1String(objectName));
    return control;
}

// A label shown beside `control`, whose text is the control's name.
inline QLabel* LabelFor(QWidget* control, const QString& text) {
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    control->setAccessibleName(text);
    return label;
}

} // namespace beginner
