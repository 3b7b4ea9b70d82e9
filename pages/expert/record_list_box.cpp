/*
 * Presents a RecordListModel as a list box addressed by line index. Lines and records come
 * straight from the model, while the view keeps the tab stops and the selection. Changes made
 * through setCurrentSelection are kept quiet by a flag; other changes that leave a line selected
 * are passed on as selectionChangedByUser.
 */
#include "pages/expert/record_list_box.h"

#include "pages/expert/record_list_model.h"

#include <QScrollBar>

RecordListBox::RecordListBox(RecordListModel* model, QWidget* parent)
    : QListView(parent), model_(model) {
    // Must precede the connect below, since setModel gives the view a new selection model.
    setModel(model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not own its delegate, so the parent argument is what frees it. The callback
    // asks for the stops when called, so later changes to them count.
    setItemDelegate(
        new ui::TabColumnsDelegate(this, [this](int column) { return tabStopPixels(column); }));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!settingSelection_ && currentSelection() >= 0)
            emit selectionChangedByUser(currentSelection());
    });
}

int RecordListBox::count() const {
    return model_->rowCount();
}

QString RecordListBox::text(int index) const {
    return model_->lineText(index);
}

CRR* RecordListBox::itemData(int index) const {
    return model_->recordAt(index);
}

int RecordListBox::currentSelection() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Single selection mode allows one index at most, so the first is enough.
    return selected.isEmpty() ? -1 : selected.front().row();
}

bool RecordListBox::setCurrentSelection(int index) {
    if (index >= count())
        return false;
    // The selection model signals during the calls below, so the flag has to be up before them and
    // down after.
    settingSelection_ = true;
    if (index < 0)
        selectionModel()->clear();
    else
        selectionModel()->setCurrentIndex(model_->index(index),
                                          QItemSelectionModel::ClearAndSelect);
    settingSelection_ = false;
    return true;
}

void RecordListBox::setTabStops(std::vector<int> dialogUnits) {
    tabStops_.set(std::move(dialogUnits));
    viewport()->update();
}

int RecordListBox::tabStopPixels(int column) const {
    return tabStops_.pixels(column, fontMetrics());
}

QSize RecordListBox::sizeHint() const {
    constexpr int kDataCharacters = 24;
    constexpr int kLines = 8;
    // Columns count from 0, so with four stops column 4 starts at the last one.
    const int columns = tabStopPixels(tabStops_.count());
    const int width = columns + kDataCharacters * fontMetrics().averageCharWidth() +
                      verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    return {width, kLines * fontMetrics().lineSpacing() + 2 * frameWidth()};
}
