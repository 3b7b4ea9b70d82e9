#include "ui/list_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace ui {

namespace {

constexpr int kDefaultTabStop = 32;

// Paints a line's tab-separated parts, each from its tab stop on.
class TabStopDelegate : public QStyledItemDelegate {
public:
    explicit TabStopDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.contains(QLatin1Char('\t'))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        list_->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, list_);

        const QStringList parts = text.split(QLatin1Char('\t'));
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
    ListBox* list_;
};

// Counts the page's own changes, so that their selection signals are not the user's.
class PageChange {
public:
    explicit PageChange(int& depth) : depth_(depth) { ++depth_; }
    ~PageChange() { --depth_; }
    PageChange(const PageChange&) = delete;
    PageChange& operator=(const PageChange&) = delete;

private:
    int& depth_;
};

} // namespace

ListBox::ListBox(ItemOrder order, QWidget* parent)
    : QListView(parent), items_(new ItemList(order, this)) {
    setModel(items_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every line is one text line high: the view need not measure each one.
    setUniformItemSizes(true);
    setItemDelegate(new TabStopDelegate(this));
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit lineDoubleClicked(index.row()); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (pageChanges_ == 0)
            emit selectionChangedByUser(currentSelection());
    });
}

int ListBox::addString(const QString& text) {
    const PageChange change(pageChanges_);
    return items_->add(text);
}

int ListBox::insertString(int index, const QString& text) {
    const PageChange change(pageChanges_);
    return items_->insert(index, text);
}

void ListBox::addStrings(std::vector<ItemLine> lines) {
    const PageChange change(pageChanges_);
    const int selected = currentSelection();
    const quintptr selectedData = itemData(selected);
    const QString selectedText = text(selected);
    items_->addAll(std::move(lines));
    // The fill renumbers the lines: the selected line stays selected.
    if (selected >= 0) {
        for (int i = 0; i < count(); ++i) {
            if (itemData(i) == selectedData && text(i) == selectedText) {
                setCurrentSelection(i);
                break;
            }
        }
    }
}

int ListBox::deleteString(int index) {
    const PageChange change(pageChanges_);
    return items_->remove(index) ? count() : -1;
}

void ListBox::resetContent() {
    const PageChange change(pageChanges_);
    items_->clear();
}

int ListBox::setString(int index, const QString& text) {
    const PageChange change(pageChanges_);
    return items_->setText(index, text);
}

int ListBox::selectString(const QString& text) {
    const int index = findString(text);
    if (index >= 0)
        setCurrentSelection(index);
    return index;
}

int ListBox::currentSelection() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

bool ListBox::setCurrentSelection(int index) {
    const PageChange change(pageChanges_);
    if (index < 0) {
        selectionModel()->clear();
        return true;
    }
    if (index >= count())
        return false;
    const QModelIndex line = items_->index(index);
    selectionModel()->setCurrentIndex(line, QItemSelectionModel::ClearAndSelect);
    scrollTo(line);
    return true;
}

void ListBox::setTabStops(std::vector<int> dialogUnits) {
    tabStops_ = std::move(dialogUnits);
    std::sort(tabStops_.begin(), tabStops_.end());
    viewport()->update();
}

int ListBox::tabStopPixels(int column) const {
    if (column <= 0)
        return 0;
    int units = 0;
    if (tabStops_.size() > 1 && column <= static_cast<int>(tabStops_.size()))
        units = tabStops_[column - 1];
    else if (tabStops_.size() > 1)
        units = tabStops_.back() + (column - static_cast<int>(tabStops_.size())) * kDefaultTabStop;
    else
        units = column * (tabStops_.empty() ? kDefaultTabStop : tabStops_.front());
    return units * fontMetrics().averageCharWidth() / 4;
}

QRect ListBox::lineRect(int index) const {
    return visualRect(items_->index(index));
}

} // namespace ui
