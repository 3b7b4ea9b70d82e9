// A button drawn with two bitmaps: one at rest, one while pressed. It takes
// the size of its bitmap, as owner-drawn bitmap buttons do.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace ui {

class BitmapButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit BitmapButton(QWidget* parent = nullptr);

    void loadBitmaps(const QPixmap& normal, const QPixmap& pressed);
    void sizeToContent();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap normal_;
    QPixmap pressed_;
};

// An arrow bitmap: a filled triangle pointing up or down on a raised (or,
// pressed, sunken) button face.
enum class ArrowDirection { Up, Down };
QPixmap DrawArrowBitmap(ArrowDirection direction, bool pressed);

} // namespace ui
