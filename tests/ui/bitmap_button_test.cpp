/*
 * Checks a bitmap button through simulated mouse input and the arrow pictures through their
 * pixels. The button gets its two bitmaps before it is sized to them, and the clicked signal is
 * counted by a spy.
 */
#include "ui/bitmap_button.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(BitmapButton, TakesTheSizeOfItsBitmapAndClicksOnEachPress) {
    ui::BitmapButton button;
    const QPixmap up = ui::DrawArrowBitmap(ui::ArrowDirection::Up, false);
    button.loadBitmaps(up, ui::DrawArrowBitmap(ui::ArrowDirection::Up, true));
    button.sizeToContent();
    EXPECT_EQ(button.size(), up.size());
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // The window system's double click: a click, then a double-click press and
    // its release; each press counts, as on the original buttons.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseDClick(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The first click gives one, the second click another, and the double-click press the third; a
    // button that ignored double-click presses would stop at 2.
    EXPECT_EQ(clicked.count(), 3);
}

TEST(BitmapButton, PressedBitmapDiffersFromTheRestingOne) {
    for (const auto direction : {ui::ArrowDirection::Up, ui::ArrowDirection::Down}) {
        // Pixmaps are turned into images because QImage compares by content.
        const QImage resting = ui::DrawArrowBitmap(direction, false).toImage();
        EXPECT_NE(resting, ui::DrawArrowBitmap(direction, true).toImage());
    }
    EXPECT_NE(ui::DrawArrowBitmap(ui::ArrowDirection::Up, false).toImage(),
              ui::DrawArrowBitmap(ui::ArrowDirection::Down, false).toImage());
}

} // namespace
