// The lines of a list box or of a combo box's list: text, sort key and item
// data per line, kept in insertion order or sorted by CompareItemText. A
// sorted insert finds its place by binary search over the keys, after the
// lines that compare equal, as a walk from the top would.
#pragma once

#include "ui/line_store.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace ui {

enum class ItemOrder { Unsorted, Sorted };

// One line given to a bulk fill.
struct ItemLine {
    QString text;
    quintptr data = 0;
};

class ItemList : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ItemList(ItemOrder order, QObject* parent = nullptr);

    ItemOrder order() const { return order_; }
    int count() const { return lines_.size(); }

    // Adds a line at its sorted place (sorted lists) or at the end; answers its index.
    int add(const QString& text, quintptr data = 0);
    // Inserts at `index` (-1 or past the end: at the end) whatever the order.
    int insert(int index, const QString& text, quintptr data = 0);
    // Adds many lines at once, each where add would put it.
    void addAll(std::vector<ItemLine> lines);
    // Answers false for a bad index.
    bool remove(int index);
    void clear();
    // Replaces a line's text and keeps its data; a sorted list moves the line
    // to its new place. Answers the line's index, or -1 for a bad index.
    int setText(int index, const QString& text);

    QString text(int index) const;
    quintptr data(int index) const;
    bool setData(int index, quintptr data);

    // The first line from `start` on whose text equals `text` (findExact) or
    // begins with it (findPrefix) without regard to ASCII case, or -1.
    int findExact(const QString& text, int start = 0) const;
    int findPrefix(const QString& text, int start = 0) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int sortedPlace(const QByteArray& key) const;
    // Where a line moved from `index` would be placed.
    int placeWithout(int index, const QByteArray& key) const;
    bool valid(int index) const { return index >= 0 && index < count(); }

    ItemOrder order_;
    LineStore lines_;
};

} // namespace ui
