#include "pages/expert/record_list_box.h"

#include "pages/expert/record_list_model.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Paints a line's tab-separated parts, each from its tab stop on.
class TabColumnsDelegate : public QStyledItemDelegate {
public:
    explicit TabColumnsDelegate(RecordListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        list_->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, list_);

        const QStringList parts = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\t'));
        const QPalette::ColorRole role =
            (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setPen(option.palette.color(role));
        const QRect area = option.rect.adjusted(2, 0, -2, 0);
        for (int column = 0; column < parts.size(); ++column) {
            QRect cell = area.adjusted(list_->tabStopPixels(column), 0, 0, 0);
            if (column + 1 < parts.size())
                cell.setRight(area.left() + list_->tabStopPixels(column + 1) - 1);
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, parts[column]);
        }
        painter->restore();
    }

private:
    RecordListBox* list_;
};

} // namespace

RecordListBox::RecordListBox(RecordListModel* model, QWidget* parent)
    : QListView(parent), model_(model) {
    setModel(model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TabColumnsDelegate(this));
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
    return selected.isEmpty() ? -1 : selected.front().row();
}

bool RecordListBox::setCurrentSelection(int index) {
    if (index >= count())
        return false;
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
    tabStops_ = std::move(dialogUnits);
    std::sort(tabStops_.begin(), tabStops_.end());
    viewport()->update();
}

int RecordListBox::tabStopPixels(int column) const {
    if (column <= 0 || tabStops_.empty())
        return column * 32 * fontMetrics().averageCharWidth() / 4;
    const int last = static_cast<int>(tabStops_.size());
    const int units = column <= last ? tabStops_[column - 1]
                                     : tabStops_.back() + (column - last) * tabStops_.front();
    return units * fontMetrics().averageCharWidth() / 4;
}

QSize RecordListBox::sizeHint() const {
    constexpr int kDataCharacters = 24;
    constexpr int kLines = 8;
    const int columns = tabStopPixels(static_cast<int>(tabStops_.size()));
    const int width = columns + kDataCharacters * fontMetrics().averageCharWidth() +
                      verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    return {width, kLines * fontMetrics().lineSpacing() + 2 * frameWidth()};
}
