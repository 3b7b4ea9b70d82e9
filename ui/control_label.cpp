#include "ui/control_label.h"

#include <QLabel>
#include <QRegularExpression>

namespace ui {

QLabel* LabelFor(QWidget* control, const QString& text) {
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    // A mnemonic's "&" is not read out; "&&" stands for one "&".
    QString name = text;
    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    control->setAccessibleName(name);
    return label;
}

} // namespace ui
