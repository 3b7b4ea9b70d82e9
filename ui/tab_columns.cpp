/*
 * Turns tab stops into pixel positions and paints list lines whose text holds tabs in columns at
 * them. For such a line the delegate lets the style draw the background, then draws the parts
 * itself, asking its callback where each column starts.
 */
#include "ui/tab_columns.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace ui {

namespace {

// Eight average characters, as pixels() counts four units to one.
constexpr int kDefaultTabStop = 32;

} // namespace

void TabStops::set(std::vector<int> dialogUnits) {
    units_ = std::move(dialogUnits);
    std::sort(units_.begin(), units_.end());
}

int TabStops::pixels(int column, const QFontMetrics& metrics) const {
    if (column <= 0)
        return 0;
    // With stops 40 and 100, column 2 is at 100 units and column 3 at 100 + 32 = 132. A single
    // stop of 50 repeats, so column 3 is at 150.
    int units = 0;
    if (units_.size() > 1 && column <= count())
        units = units_[column - 1];
    else if (units_.size() > 1)
        units = units_.back() + (column - count()) * kDefaultTabStop;
    else
        units = column * (units_.empty() ? kDefaultTabStop : units_.front());
    return units * metrics.averageCharWidth() / 4;
}

TabColumnsDelegate::TabColumnsDelegate(QWidget* view, std::function<int(int)> stopPixels)
    : QStyledItemDelegate(view), view_(view), stopPixels_(std::move(stopPixels)) {}

void TabColumnsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.contains(QLatin1Char('\t'))) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Has to follow initStyleOption, which fills the text in; otherwise the style would draw the
    // whole line under the columns.
    background.text.clear();
    view_->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, view_);

    const QStringList parts = text.split(QLatin1Char('\t'));
    const QPalette::ColorRole role =
        (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setPen(option.palette.color(role));
    const QRect area = option.rect.adjusted(2, 0, -2, 0);
    for (int column = 0; column < parts.size(); ++column) {
        // With columns starting at 80 and 200 and the area at 2, the cell spans 82 to 201; the
        // last one runs to the area's right edge.
        QRect cell = area.adjusted(stopPixels_(column), 0, 0, 0);
        if (column + 1 < parts.size())
            cell.setRight(area.left() + stopPixels_(column + 1) - 1);
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, parts[column]);
    }
    painter->restore();
}

} // namespace ui
