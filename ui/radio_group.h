// Radio buttons chosen by index, as one exclusive group: index -1 is no
// button. A group whose first button is hidden starts with that button at
// index 0; it can be set but never clicked, so the shown buttons count from 1.
#pragma once

#include <QObject>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QRadioButton;
class QWidget;

namespace ui {

enum class FirstRadio { Shown, Hidden };

class RadioGroup : public QObject {
    Q_OBJECT

public:
    explicit RadioGroup(QWidget* parent, FirstRadio first = FirstRadio::Shown);

    // A new button with `text` at the next index, a child of the group's parent.
    QRadioButton* addButton(const QString& text);
    int count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* button(int index) const;

    // The index of the checked button, or -1.
    int checkedIndex() const;
    // Checks the button at `index`; any other index leaves none checked.
    void setCheckedIndex(int index);

signals:
    // The user clicked the button at `index`.
    void clicked(int index);

private:
    QWidget* parent_;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

} // namespace ui
