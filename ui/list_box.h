// A list box as the pages know it: lines kept in insertion order or sorted by
// CompareItemText, a number or a pointer of item data per line, tab-separated
// text shown as columns at the list's tab stops, and one selected line or none.
#pragma once

#include "ui/item_list.h"
#include "ui/tab_columns.h"

#include <QListView>
#include <vector>

namespace ui {

class ListBox : public QListView {
    Q_OBJECT

public:
    explicit ListBox(ItemOrder order = ItemOrder::Unsorted, QWidget* parent = nullptr);

    // Adds a line at its sorted place (sorted lists) or at the end; answers
    // its index.
    int addString(const QString& text);
    // Inserts at `index` (-1: at the end) whatever the order; answers the index.
    int insertString(int index, const QString& text);
    // Adds many lines at once, each where addString would put it.
    void addStrings(std::vector<ItemLine> lines);
    // Answers the number of lines left, or -1 for a bad index.
    int deleteString(int index);
    void resetContent();
    // Replaces the text of a line and keeps its item data; a sorted list
    // moves the line to its place. Answers its index, or -1 for a bad index.
    int setString(int index, const QString& text);

    int count() const { return items_->count(); }
    QString text(int index) const { return items_->text(index); }
    // The first line from the top whose text equals `text` without regard to
    // ASCII case, or -1.
    int findStringExact(const QString& text) const { return items_->findExact(text); }
    // The first line that begins with `text` without regard to ASCII case, or -1.
    int findString(const QString& text) const { return items_->findPrefix(text); }
    // Selects the first line that begins with `text`; answers its index, or
    // -1 (the selection unchanged) when there is none.
    int selectString(const QString& text);

    // -1 when no line is selected.
    int currentSelection() const;
    // Selects one line; -1 clears the selection. Answers false for a bad index.
    bool setCurrentSelection(int index);

    quintptr itemData(int index) const { return items_->data(index); }
    bool setItemData(int index, quintptr data) { return items_->setData(index, data); }
    template <class T> T* itemPointer(int index) const {
        return reinterpret_cast<T*>(itemData(index));
    }
    template <class T> bool setItemPointer(int index, T* pointer) {
        return setItemData(index, reinterpret_cast<quintptr>(pointer));
    }

    // Tab stops in dialog units (see TabStops).
    void setTabStops(std::vector<int> dialogUnits);
    // The x position, in pixels from the line's text start, of column `column` (1 = after the
    // first tab).
    int tabStopPixels(int column) const;

    // Where line `index` is drawn, in viewport coordinates.
    QRect lineRect(int index) const;
    ItemList* items() const { return items_; }

signals:
    // The user selected another line (or none) with the mouse or the keyboard;
    // never sent for a change the page made.
    void selectionChangedByUser(int index);
    // A line was double clicked.
    void lineDoubleClicked(int index);

private:
    ItemList* items_;
    TabStops tabStops_;
    int pageChanges_ = 0; // nonzero while the page itself changes lines or the selection
};

} // namespace ui
