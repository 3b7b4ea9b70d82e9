// Lines of tab-separated text shown as columns, as list boxes show them: the
// tab stops in dialog units (a quarter of the average character width) and
// the delegate that paints each part of a line from its stop on.
#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <vector>

class QFontMetrics;

namespace ui {

class TabStops {
public:
    // One stop repeats at its multiples; after several, the columns follow
    // every 32 units; none means every 32 units.
    void set(std::vector<int> dialogUnits);
    int count() const { return static_cast<int>(units_.size()); }
    // The x position, in pixels from the line's text start, of column
    // `column` (1 = after the first tab).
    int pixels(int column, const QFontMetrics& metrics) const;

private:
    std::vector<int> units_;
};

class TabColumnsDelegate : public QStyledItemDelegate {
public:
    // `stopPixels` answers the x position of a column, as TabStops::pixels.
    TabColumnsDelegate(QWidget* view, std::function<int(int column)> stopPixels);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QWidget* view_;
    std::function<int(int)> stopPixels_;
};

} // namespace ui
