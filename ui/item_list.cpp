#include "ui/item_list.h"

#include "ui/text_order.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

bool StartsWith(const QByteArray& key, const QByteArray& prefix) {
    return key.size() >= prefix.size() &&
           std::memcmp(key.constData(), prefix.constData(), prefix.size()) == 0;
}

} // namespace

ItemList::ItemList(ItemOrder order, QObject* parent) : QAbstractListModel(parent), order_(order) {}

int ItemList::sortedPlace(const QByteArray& key) const {
    const auto place =
        std::upper_bound(lines_.begin(), lines_.end(), key, [](const QByteArray& k, const Line& l) {
            return CompareSortKeys(k, l.key) < 0;
        });
    return static_cast<int>(place - lines_.begin());
}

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
    lines_.insert(lines_.begin() + index, Line{text, std::move(key), data});
    endInsertRows();
    return index;
}

int ItemList::insert(int index, const QString& text, quintptr data) {
    if (index < 0 || index > count())
        index = count();
    beginInsertRows(QModelIndex(), index, index);
    lines_.insert(lines_.begin() + index, Line{text, ItemSortKey(text), data});
    endInsertRows();
    return index;
}

void ItemList::addAll(std::vector<ItemLine> lines) {
    if (lines.empty())
        return;
    beginResetModel();
    const auto firstNew = static_cast<std::ptrdiff_t>(lines_.size());
    lines_.reserve(lines_.size() + lines.size());
    for (ItemLine& line : lines) {
        QByteArray key = ItemSortKey(line.text);
        lines_.push_back(Line{std::move(line.text), std::move(key), line.data});
    }
    if (order_ == ItemOrder::Sorted) {
        // Stable, so that equal lines keep the order in which they came, the
        // earlier ones first, as one add after another leaves them.
        const auto before = [](const Line& a, const Line& b) {
            return CompareSortKeys(a.key, b.key) < 0;
        };
        std::stable_sort(lines_.begin() + firstNew, lines_.end(), before);
        std::inplace_merge(lines_.begin(), lines_.begin() + firstNew, lines_.end(), before);
    }
    endResetModel();
}

bool ItemList::remove(int index) {
    if (!valid(index))
        return false;
    beginRemoveRows(QModelIndex(), index, index);
    lines_.erase(lines_.begin() + index);
    endRemoveRows();
    return true;
}

void ItemList::clear() {
    beginResetModel();
    lines_.clear();
    lines_.shrink_to_fit();
    endResetModel();
}

int ItemList::setText(int index, const QString& text) {
    if (!valid(index))
        return -1;
    QByteArray key = ItemSortKey(text);
    if (order_ == ItemOrder::Sorted) {
        const int place = placeWithout(index, key);
        if (place != index) {
            // A row moves before the row it lands in front of, counted before the move.
            beginMoveRows(QModelIndex(), index, index, QModelIndex(),
                          place > index ? place + 1 : place);
            Line moved = std::move(lines_[index]);
            lines_.erase(lines_.begin() + index);
            lines_.insert(lines_.begin() + place, std::move(moved));
            endMoveRows();
            index = place;
        }
    }
    lines_[index].text = text;
    lines_[index].key = std::move(key);
    const QModelIndex changed = createIndex(index, 0);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return index;
}

QString ItemList::text(int index) const {
    return valid(index) ? lines_[index].text : QString();
}

quintptr ItemList::data(int index) const {
    return valid(index) ? lines_[index].data : 0;
}

bool ItemList::setData(int index, quintptr data) {
    if (!valid(index))
        return false;
    lines_[index].data = data;
    return true;
}

int ItemList::findExact(const QString& text, int start) const {
    const QByteArray key = ItemSortKey(text);
    for (int i = std::max(start, 0); i < count(); ++i) {
        if (lines_[i].key == key)
            return i;
    }
    return -1;
}

int ItemList::findPrefix(const QString& text, int start) const {
    const QByteArray prefix = ItemSortKey(text);
    for (int i = std::max(start, 0); i < count(); ++i) {
        if (StartsWith(lines_[i].key, prefix))
            return i;
    }
    return -1;
}

int ItemList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ItemList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !valid(index.row()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return lines_[index.row()].text;
    return {};
}

} // namespace ui
