/*
 * Draws a button from two pixmaps and makes the arrow pictures that can fill it. Loading stores
 * the pixmaps and asks for a repaint; painting picks one by the button's state.
 */
#include "ui/bitmap_button.h"

#include <QPainter>
#include <QPolygon>

namespace ui {

BitmapButton::BitmapButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void BitmapButton::loadBitmaps(const QPixmap& normal, const QPixmap& pressed) {
    normal_ = normal;
    pressed_ = pressed;
    update();
}

void BitmapButton::sizeToContent() {
    // Fixes the size to the pixmap loaded at this moment, so it belongs after loadBitmaps; a null
    // pixmap would give 0 by 0.
    setFixedSize(normal_.size());
}

QSize BitmapButton::sizeHint() const {
    return normal_.isNull() ? QSize(16, 16) : normal_.size();
}

void BitmapButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without a pressed bitmap the normal one is shown in both states.
    const QPixmap& bitmap = (isDown() && !pressed_.isNull()) ? pressed_ : normal_;
    painter.drawPixmap(0, 0, bitmap);
    // A half-transparent white veil greys out the disabled button.
    if (!isEnabled())
        painter.fillRect(rect(), QColor(255, 255, 255, 120));
}

QPixmap DrawArrowBitmap(ArrowDirection direction, bool pressed) {
    constexpr int kSize = 20;
    QPixmap bitmap(kSize, kSize);
    bitmap.fill(QColor(0xc0, 0xc0, 0xc0));
    QPainter painter(&bitmap);
    const QColor light(Qt::white);
    const QColor dark(0x80, 0x80, 0x80);
    // Swapping the two pens turns the raised edge into a sunken one.
    painter.setPen(pressed ? dark : light);
    painter.drawLine(0, 0, kSize - 1, 0);
    painter.drawLine(0, 0, 0, kSize - 1);
    painter.setPen(pressed ? light : dark);
    painter.drawLine(kSize - 1, 0, kSize - 1, kSize - 1);
    painter.drawLine(0, kSize - 1, kSize - 1, kSize - 1);

    // Pressed, the triangle moves one pixel right and down with the face.
    const int shift = pressed ? 1 : 0;
    QPolygon triangle;
    if (direction == ArrowDirection::Up)
        triangle << QPoint(10, 5) << QPoint(15, 13) << QPoint(5, 13);
    else
        triangle << QPoint(5, 6) << QPoint(15, 6) << QPoint(10, 14);
    triangle.translate(shift, shift);
    // Switched on only now, so the edge lines above stay sharp.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(triangle);
    return bitmap;
}

} // namespace ui
