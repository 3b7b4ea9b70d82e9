/*
 * Serves the records of one zone as a flat list, formatting each line on request instead of
 * storing it. rows_ mirrors the record count, so while a zone is shown its records must be added
 * and removed through insertRecord and destroyRecord. The zone is not owned and must be replaced
 * by setZone before it is destroyed.
 */
#include "pages/expert/record_list_model.h"

#include "model/zone.h"
#include "pages/expert/record_line.h"

RecordListModel::RecordListModel(QObject* parent) : QAbstractListModel(parent) {}

void RecordListModel::setZone(CZone* zone) {
    beginResetModel();
    zone_ = zone;
    rows_ = zone ? zone->records.GetCount() : 0;
    endResetModel();
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole)
        return lineText(index.row());
    if (role == Qt::UserRole)
        return QVariant::fromValue(reinterpret_cast<quintptr>(recordAt(index.row())));
    return {};
}

CRR* RecordListModel::recordAt(int row) const {
    return zone_ == nullptr ? nullptr : ElementAt<CRR>(zone_->records, row);
}

QString RecordListModel::lineText(int row) const {
    const CRR* record = recordAt(row);
    if (record == nullptr)
        return {};
    // Formatting needs only the record before, so a line can be made without walking the list. For
    // row 0 this relies on a null result for row -1.
    const CRR* before = recordAt(row - 1);
    std::string previousOwner = before ? before->ownerName : std::string();
    return QString::fromStdString(FormatRecordLine(*record, zone_->defaultTtl, previousOwner));
}

int RecordListModel::insertRecord(CRR* record) {
    // Qt must be told the row before the list changes, so the place is looked up first. A negative
    // result means the end: with five records the row is 5. A zone must be set.
    const int found = record->FindSortedPos(&zone_->records);
    const int row = found < 0 ? zone_->records.GetCount() : found;
    beginInsertRows({}, row, row);
    record->AttachSorted(&zone_->records);
    ++rows_;
    endInsertRows();
    // The following line may now repeat this owner, or no longer do so, which changes its owner
    // column.
    refreshLine(row + 1);
    return row;
}

void RecordListModel::destroyRecord(int row) {
    CRR* record = recordAt(row);
    if (record == nullptr)
        return;
    beginRemoveRows({}, row, row);
    delete record;
    --rows_;
    endRemoveRows();
    // The line that followed has moved up to this row and has a new predecessor; refreshLine
    // ignores the row if the last line was removed.
    refreshLine(row);
}

void RecordListModel::refreshLine(int row) {
    if (row >= 0 && row < rowCount()) {
        const QModelIndex line = index(row);
        emit dataChanged(line, line, {Qt::DisplayRole});
    }
}
