// The record list of the Resource Records page: a view over a RecordListModel
// with the interface of the toolkit's list boxes (selection by index, item
// data, tab stops), so that the page reads as it would with lines of its own.
// Every line has the height of one line of text, so that a million lines
// scroll as quickly as ten.
#pragma once

#include "ui/tab_columns.h"

#include <QListView>
#include <vector>

class CRR;
class RecordListModel;

class RecordListBox : public QListView {
    Q_OBJECT

public:
    explicit RecordListBox(RecordListModel* model, QWidget* parent = nullptr);

    RecordListModel* records() const { return model_; }
    int count() const;
    QString text(int index) const;
    CRR* itemData(int index) const;

    // -1 when no line is selected.
    int currentSelection() const;
    // Selects one line (-1: none) without telling the page.
    bool setCurrentSelection(int index);

    // Tab stops in dialog units (see ui::TabStops).
    void setTabStops(std::vector<int> dialogUnits);
    int tabStopPixels(int column) const;

    // Room for the columns up to the last tab stop, the data after it, and
    // a few lines.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user selected a line (by mouse or keyboard).
    void selectionChangedByUser(int index);

private:
    RecordListModel* model_;
    ui::TabStops tabStops_;
    bool settingSelection_ = false;
};
