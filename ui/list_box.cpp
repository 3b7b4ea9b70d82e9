#include "ui/list_box.h"

#include "ui/text_order.h"

#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace ui {

namespace {

constexpr int kItemDataRole = Qt::UserRole;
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

} // namespace

ListBox::ListBox(ItemOrder order, QWidget* parent) : QListWidget(parent), order_(order) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TabStopDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit lineDoubleClicked(row(item)); });
}

int ListBox::addString(const QString& text) {
    if (order_ == ItemOrder::Unsorted)
        return insertString(-1, text);
    int index = count();
    for (int i = 0; i < count(); ++i) {
        if (CompareItemText(item(i)->text(), text) > 0) {
            index = i;
            break;
        }
    }
    return insertString(index, text);
}

int ListBox::insertString(int index, const QString& text) {
    if (index < 0 || index > count())
        index = count();
    insertItem(index, text);
    return index;
}

int ListBox::deleteString(int index) {
    if (index < 0 || index >= count())
        return -1;
    delete takeItem(index);
    return count();
}

void ListBox::resetContent() {
    clear();
}

QString ListBox::text(int index) const {
    const QListWidgetItem* line = item(index);
    return line ? line->text() : QString();
}

int ListBox::findStringExact(const QString& text) const {
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ListBox::currentSelection() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

bool ListBox::setCurrentSelection(int index) {
    if (index < 0) {
        clearSelection();
        setCurrentItem(nullptr);
        return true;
    }
    if (index >= count())
        return false;
    setCurrentRow(index);
    return true;
}

quintptr ListBox::itemData(int index) const {
    const QListWidgetItem* line = item(index);
    return line ? line->data(kItemDataRole).value<quintptr>() : 0;
}

bool ListBox::setItemData(int index, quintptr data) {
    QListWidgetItem* line = item(index);
    if (line == nullptr)
        return false;
    line->setData(kItemDataRole, QVariant::fromValue(data));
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

} // namespace ui
