// The records of one zone as the lines of a list: the lines are made from the
// zone's records when they are shown, never stored, so a zone of a million
// records is listed at once. A line's owner column is blank when the record
// before it has the same owner.
#pragma once

#include <QAbstractListModel>

class CRR;
class CZone;

class RecordListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit RecordListModel(QObject* parent = nullptr);

    // The zone whose records are listed (null: no lines).
    void setZone(CZone* zone);
    CZone* zone() const { return zone_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    CRR* recordAt(int row) const;
    QString lineText(int row) const;

    // Attaches the record to the zone's records at its sorted place and
    // answers its row; the line after it is made again.
    int insertRecord(CRR* record);
    // Destroys the record of `row`; the line now at `row` is made again.
    void destroyRecord(int row);
    // The line of `row` is made again.
    void refreshLine(int row);

private:
    CZone* zone_ = nullptr;
    int rows_ = 0; // the lines the view was told of
};
