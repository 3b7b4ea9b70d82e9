// A list box as the pages know it: lines kept in insertion order or sorted by
// CompareItemText, a number of item data per line, and tab-separated text
// shown as columns at the list's tab stops.
#pragma once

#include <QListWidget>
#include <vector>

namespace ui {

enum class ItemOrder { Unsorted, Sorted };

class ListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ListBox(ItemOrder order = ItemOrder::Unsorted, QWidget* parent = nullptr);

    // Adds a line at its sorted place (sorted lists) or at the end; answers
    // its index.
    int addString(const QString& text);
    // Inserts at `index` (-1: at the end) whatever the order; answers the index.
    int insertString(int index, const QString& text);
    // Answers the number of lines left, or -1 for a bad index.
    int deleteString(int index);
    void resetContent();

    QString text(int index) const;
    // The first line from the top whose text equals `text` without regard to
    // ASCII case, or -1.
    int findStringExact(const QString& text) const;

    // -1 when no line is selected.
    int currentSelection() const;
    // Selects one line; -1 clears the selection. Answers false for a bad index.
    bool setCurrentSelection(int index);

    quintptr itemData(int index) const;
    bool setItemData(int index, quintptr data);

    // Tab stops in dialog units (a quarter of the average character width).
    // One stop repeats at its multiples; none means every 32 units.
    void setTabStops(std::vector<int> dialogUnits);
    // The x position, in pixels from the line's text start, of column `column` (1 = after the
    // first tab).
    int tabStopPixels(int column) const;

signals:
    // A line was double clicked.
    void lineDoubleClicked(int index);

private:
    ItemOrder order_;
    std::vector<int> tabStops_;
};

} // namespace ui
