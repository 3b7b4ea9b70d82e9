#include "ui/combo_box.h"

#include "ui/text_order.h"

namespace ui {

namespace {
constexpr int kItemDataRole = Qt::UserRole;
}

ComboBox::ComboBox(ComboKind kind, ItemOrder order, QWidget* parent)
    : QComboBox(parent), order_(order) {
    setEditable(kind == ComboKind::Editable);
    // New entries are placed by addString, never by what the user types.
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
}

int ComboBox::addString(const QString& text) {
    if (order_ == ItemOrder::Unsorted)
        return insertString(-1, text);
    int index = count();
    for (int i = 0; i < count(); ++i) {
        if (CompareItemText(itemText(i), text) > 0) {
            index = i;
            break;
        }
    }
    return insertString(index, text);
}

int ComboBox::insertString(int index, const QString& text) {
    if (index < 0 || index > count())
        index = count();
    const int selected = currentIndex();
    const QString typed = currentText();
    insertItem(index, text);
    // Inserting into a box without selection must not select the new entry.
    if (selected < 0) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(typed);
    }
    return index;
}

int ComboBox::deleteString(int index) {
    if (index < 0 || index >= count())
        return -1;
    removeItem(index);
    return count();
}

void ComboBox::resetContent() {
    clear();
}

QString ComboBox::text(int index) const {
    return itemText(index);
}

int ComboBox::findStringExact(const QString& text) const {
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ComboBox::currentSelection() const {
    return currentIndex();
}

bool ComboBox::setCurrentSelection(int index) {
    if (index >= count())
        return false;
    setCurrentIndex(index < 0 ? -1 : index);
    return true;
}

quintptr ComboBox::itemData(int index) const {
    return QComboBox::itemData(index, kItemDataRole).value<quintptr>();
}

bool ComboBox::setItemData(int index, quintptr data) {
    if (index < 0 || index >= count())
        return false;
    QComboBox::setItemData(index, QVariant::fromValue(data), kItemDataRole);
    return true;
}

QString ComboBox::windowText() const {
    return currentText();
}

void ComboBox::setWindowText(const QString& text) {
    if (isEditable()) {
        setEditText(text);
        return;
    }
    setCurrentIndex(findStringExact(text));
}

} // namespace ui
