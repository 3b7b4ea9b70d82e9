/*
 * Implements a flat Qt list model over a LineStore, with a sort key stored beside each text so
 * that ordering and searching compare ready-made bytes. Single changes are wrapped in the matching
 * begin and end calls, which keeps attached views and their selections in step, while bulk changes
 * reset the model. In a sorted list the binary search relies on the keys being in order, so
 * additions and text changes first work out the line's place.
 */
#include "ui/item_list.h"

#include "ui/text_order.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

bool KeyBefore(const QByteArray& left, const QByteArray& right) {
    return CompareSortKeys(left, right) < 0;
}

bool StartsWith(const QByteArray& key, const QByteArray& prefix) {
    return key.size() >= prefix.size() &&
           std::memcmp(key.constData(), prefix.constData(), prefix.size()) == 0;
}

} // namespace

ItemList::ItemList(ItemOrder order, QObject* parent) : QAbstractListModel(parent), order_(order) {}

int ItemList::sortedPlace(const QByteArray& key) const {
    return lines_.upperBound(key, KeyBefore);
}

// Gives the place as counted once the line is taken out. Changing A to D in A, C, E: the search
// over the three lines gives 2, and since A itself stands before that, the result is 1, between C
// and E.
int ItemList::placeWithout(int index, const QByteArray& key) const {
    const int place = sortedPlace(key);
    if (place <= index)
        return place;
    // The line itself, still in the list, does not count.
    return place - 1;
}

int ItemList::add(const QString& text, quintptr data) {
    if (order_ == ItemOrder::Unsorted)
        return insert(-1, text, data);
    QByteArray key = ItemSortKey(text);
    const int index = sortedPlace(key);
    beginInsertRows(QModelIndex(), index, index);
    lines_.insert(index, StoredLine{text, std::move(key), data});
    endInsertRows();
    return index;
}

// The key is stored in unsorted lists too, because findExact and findPrefix compare keys. In a
// sorted list the caller must pick a fitting index, or later binary searches go astray.
int ItemList::insert(int index, const QString& text, quintptr data) {
    if (index < 0 || index > count())
        index = count();
    beginInsertRows(QModelIndex(), index, index);
    lines_.insert(index, StoredLine{text, ItemSortKey(text), data});
    endInsertRows();
    return index;
}

void ItemList::addAll(std::vector<ItemLine> lines) {
    // An empty fill returns before the reset, which would cost attached views their selection for
    // nothing.
    if (lines.empty())
        return;
    beginResetModel();
    std::vector<StoredLine> all = lines_.takeAll();
    const auto firstNew = static_cast<std::ptrdiff_t>(all.size());
    all.reserve(all.size() + lines.size());
    for (ItemLine& line : lines) {
        QByteArray key = ItemSortKey(line.text);
        all.push_back(StoredLine{std::move(line.text), std::move(key), line.data});
    }
    if (order_ == ItemOrder::Sorted) {
        // Stable, so that equal lines keep the order in which they came, the
        // earlier ones first, as one add after another leaves them.
        const auto before = [](const StoredLine& a, const StoredLine& b) {
            return KeyBefore(a.key, b.key);
        };
        // Just the new lines are sorted; the old ones are in order already and get merged. With b,
        // d present and d, a added, the tail becomes a, d and the merge gives a, b, d, d, the
        // older d first.
        std::stable_sort(all.begin() + firstNew, all.end(), before);
        std::inplace_merge(all.begin(), all.begin() + firstNew, all.end(), before);
    }
    lines_.assign(std::move(all));
    endResetModel();
}

bool ItemList::remove(int index) {
    if (!valid(index))
        return false;
    beginRemoveRows(QModelIndex(), index, index);
    lines_.erase(index);
    endRemoveRows();
    return true;
}

void ItemList::clear() {
    beginResetModel();
    lines_.clear();
    endResetModel();
}

int ItemList::setText(int index, const QString& text) {
    if (!valid(index))
        return -1;
    QByteArray key = ItemSortKey(text);
    // A line whose new text equals others goes behind them, as a fresh add would, so even setting
    // the same text again can move it.
    if (order_ == ItemOrder::Sorted) {
        const int place = placeWithout(index, key);
        if (place != index) {
            // A row moves before the row it lands in front of, counted before the move.
            beginMoveRows(QModelIndex(), index, index, QModelIndex(),
                          place > index ? place + 1 : place);
            // The line is taken out before it is put back because place counts the list without
            // it; beginMoveRows above counts with it, hence its extra 1 for a move down.
            StoredLine moved = std::move(lines_.at(index));
            lines_.erase(index);
            lines_.insert(place, std::move(moved));
            endMoveRows();
            index = place;
        }
    }
    StoredLine& line = lines_.at(index);
    line.text = text;
    line.key = std::move(key);
    // Announced after the move, with the index the line has now.
    const QModelIndex changed = createIndex(index, 0);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return index;
}

QString ItemList::text(int index) const {
    return valid(index) ? lines_.at(index).text : QString();
}

quintptr ItemList::data(int index) const {
    return valid(index) ? lines_.at(index).data : 0;
}

bool ItemList::setData(int index, quintptr data) {
    if (!valid(index))
        return false;
    // No signal is sent, since data() hands item data out under no role.
    lines_.at(index).data = data;
    return true;
}

int ItemList::findExact(const QString& text, int start) const {
    const QByteArray key = ItemSortKey(text);
    return lines_.findFrom(start, [&](const StoredLine& line) { return line.key == key; });
}

int ItemList::findPrefix(const QString& text, int start) const {
    const QByteArray prefix = ItemSortKey(text);
    return lines_.findFrom(start,
                           [&](const StoredLine& line) { return StartsWith(line.key, prefix); });
}

int ItemList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ItemList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !valid(index.row()))
        return {};
    // An editable QComboBox reads its entries through EditRole, a plain one through DisplayRole,
    // so both must give the text.
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return lines_.at(index.row()).text;
    return {};
}

} // namespace ui
