// A combo box as the pages know it: a drop-down list (choose only) or an
// editable drop-down, its lines kept as a list box keeps them (ItemList), with
// item data per entry.
#pragma once

#include "ui/item_list.h"

#include <QComboBox>
#include <vector>

namespace ui {

enum class ComboKind { DropDownList, Editable };

class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(ComboKind kind = ComboKind::DropDownList,
                      ItemOrder order = ItemOrder::Unsorted, QWidget* parent = nullptr);

    // Adds an entry at its sorted place or at the end; answers its index.
    int addString(const QString& text);
    int insertString(int index, const QString& text);
    // Adds many entries at once, each where addString would put it.
    void addStrings(std::vector<ItemLine> lines);
    // Answers the number of entries left, or -1 for a bad index.
    int deleteString(int index);
    void resetContent();
    // Replaces the text of an entry and keeps its item data; a sorted list
    // moves the entry to its place. Answers its index, or -1 for a bad index.
    int setString(int index, const QString& text);

    QString text(int index) const { return items_->text(index); }
    // The first entry whose text equals `text` without regard to ASCII case, or -1.
    int findStringExact(const QString& text) const { return items_->findExact(text); }
    // The first entry that begins with `text` without regard to ASCII case, or -1.
    int findString(const QString& text) const { return items_->findPrefix(text); }
    // Selects the first entry that begins with `text`; answers its index, or
    // -1 (the selection unchanged) when there is none.
    int selectString(const QString& text);

    // -1 when no entry is selected.
    int currentSelection() const;
    // Selects one entry; -1 clears the selection. Answers false for a bad index.
    bool setCurrentSelection(int index);

    quintptr itemData(int index) const { return items_->data(index); }
    bool setItemData(int index, quintptr data) { return items_->setData(index, data); }
    template <class T> T* itemPointer(int index) const {
        return reinterpret_cast<T*>(itemData(index));
    }
    template <class T> bool setItemPointer(int index, T* pointer) {
        return setItemData(index, reinterpret_cast<quintptr>(pointer));
    }

    // The text of the edit field (editable kind) or of the selected entry.
    QString windowText() const;
    // Editable kind: the edit field's text; drop-down list: selects the entry
    // equal to `text`, or none.
    void setWindowText(const QString& text);

    // Opens the list as a click on the arrow does (listOpening first).
    void showPopup() override;
    ItemList* items() const { return items_; }

signals:
    // The list is about to open: a page may refill it first.
    void listOpening();
    // The user chose an entry from the list or with the arrow keys; never
    // sent for a change the page made (typing: QComboBox::editTextChanged).
    void selectionChangedByUser(int index);

private:
    // Inserting into a box without selection must not select anything.
    template <class Change> auto keepingNoSelection(Change change);

    ItemList* items_;
};

} // namespace ui
