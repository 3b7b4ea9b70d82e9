/*
 * Draws the traffic light afresh for each call and picks the lit or the dark colour of each lamp
 * by its id; an id that matches no lamp leaves them all dark.
 */
#include "pages/controls/status_lights.h"

#include <QPainter>

namespace {

struct Lamp {
    int iconId;
    QColor lit;
    QColor dark;
};

// Top to bottom, as a traffic light has them.
const Lamp kLamps[] = {
    {kIconStopped, QColor(0xff, 0x20, 0x20), QColor(0x50, 0x10, 0x10)},
    {kIconPending, QColor(0xff, 0xb0, 0x00), QColor(0x50, 0x38, 0x00)},
    {kIconRunning, QColor(0x20, 0xe0, 0x40), QColor(0x10, 0x48, 0x18)},
};

} // namespace

QPixmap StatusLightIcon(int iconId) {
    constexpr int kWidth = 20;
    constexpr int kHeight = 48;
    QPixmap icon(kWidth, kHeight);
    // A new pixmap has undefined content, which would show in the corners outside the rounded box.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x10, 0x10, 0x10));
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    painter.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 4, 4);
    // The lamps start at 3, 18 and 33; the last ends at 46, within the height of 48.
    int top = 3;
    for (const Lamp& lamp : kLamps) {
        painter.setBrush(lamp.iconId == iconId ? lamp.lit : lamp.dark);
        painter.drawEllipse(QRectF(3, top, 14, 13));
        top += 15;
    }
    return icon;
}
