// A control whose own text is its label (a button, a check box) named for
// screen readers, with a name of its own where a page repeats a label ("Add"
// in each group).
#pragma once

#include <QString>
#include <QWidget>

namespace beginner {

template <class Control>
Control* Labelled(Control* control, const QString& label, const char* objectName) {
    control->setAccessibleName(label);
    control->setObjectName(QLatin1String(objectName));
    return control;
}

} // namespace beginner
