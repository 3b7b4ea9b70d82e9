/*
 * Keeps radio buttons both in a vector and in a QButtonGroup whose ids equal the vector's indices,
 * so that a clicked or checked id serves directly as the index.
 */
#include "ui/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace ui {

RadioGroup::RadioGroup(QWidget* parent, FirstRadio first)
    : QObject(parent), parent_(parent), group_(new QButtonGroup(this)) {
    // idClicked is sent for clicks only, so setCheckedIndex raises no clicked signal.
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
    if (first == FirstRadio::Hidden)
        addButton(QString())->hide();
}

QRadioButton* RadioGroup::addButton(const QString& text) {
    auto* button = new QRadioButton(text, parent_);
    // count() is taken before the button joins the vector: the first gets id 0, the next 1.
    group_->addButton(button, count());
    buttons_.push_back(button);
    return button;
}

QRadioButton* RadioGroup::button(int index) const {
    return (index >= 0 && index < count()) ? buttons_[index] : nullptr;
}

int RadioGroup::checkedIndex() const {
    return group_->checkedId();
}

void RadioGroup::setCheckedIndex(int index) {
    // An exclusive group cannot uncheck its last checked button.
    group_->setExclusive(false);
    for (int i = 0; i < count(); ++i)
        buttons_[i]->setChecked(i == index);
    group_->setExclusive(true);
}

} // namespace ui
