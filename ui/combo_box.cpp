/*
 * Puts QComboBox on top of an ItemList model: the model holds texts, order and item data, the base
 * class holds the selection and the edit text. Changes to the lines go to the model, whose signals
 * make QComboBox adjust its current index. Methods that add or replace lines therefore note the
 * selection and the typed text first and put back what the change would disturb.
 */
#include "ui/combo_box.h"

#include <QListView>

namespace ui {

ComboBox::ComboBox(ComboKind kind, ItemOrder order, QWidget* parent)
    : QComboBox(parent), items_(new ItemList(order, this)) {
    setEditable(kind == ComboKind::Editable);
    // New entries are placed by addString, never by what the user types.
    setInsertPolicy(QComboBox::NoInsert);
    auto* view = new QListView(this);
    view->setUniformItemSizes(true);
    setView(view);
    setModel(items_);
    setCurrentIndex(-1);
    connect(this, &QComboBox::activated, this, &ComboBox::selectionChangedByUser);
}

// QComboBox may select an entry by itself when rows arrive in an empty box, so an index of -1 is
// restored after the change. That empties the edit field, which is why the typed text is read
// before and set last. With an entry selected nothing is undone, since the base class follows its
// row.
template <class Change> auto ComboBox::keepingNoSelection(Change change) {
    const int selected = currentIndex();
    const QString typed = currentText();
    const auto result = change();
    if (selected < 0) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(typed);
    }
    return result;
}

int ComboBox::addString(const QString& text) {
    return keepingNoSelection([&] { return items_->add(text); });
}

int ComboBox::insertString(int index, const QString& text) {
    return keepingNoSelection([&] { return items_->insert(index, text); });
}

void ComboBox::addStrings(std::vector<ItemLine> lines) {
    const int selected = currentIndex();
    const QString selectedText = text(selected);
    const QString typed = currentText();
    items_->addAll(std::move(lines));
    // The fill renumbers the entries: the selected one stays selected.
    setCurrentIndex(selected < 0 ? -1 : findStringExact(selectedText));
    if (selected < 0 && isEditable())
        setEditText(typed);
}

int ComboBox::deleteString(int index) {
    return items_->remove(index) ? count() : -1;
}

void ComboBox::resetContent() {
    items_->clear();
    setCurrentIndex(-1);
}

int ComboBox::setString(int index, const QString& text) {
    return keepingNoSelection([&] { return items_->setText(index, text); });
}

int ComboBox::selectString(const QString& text) {
    const int index = findString(text);
    if (index >= 0)
        setCurrentIndex(index);
    return index;
}

int ComboBox::currentSelection() const {
    return currentIndex();
}

bool ComboBox::setCurrentSelection(int index) {
    // A negative index clears the selection and succeeds; an index past the end fails and changes
    // nothing.
    if (index >= count())
        return false;
    setCurrentIndex(index < 0 ? -1 : index);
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

void ComboBox::showPopup() {
    emit listOpening();
    QComboBox::showPopup();
}

} // namespace ui
