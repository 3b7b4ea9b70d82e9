/*
 * Shows the product line beside a picture drawn in code, and closes on a left click. The
 * constructor composes the line from the platform's product name and version and keeps the text
 * for productLine().
 */
#include "panel/about_dlg.h"

#include "platform/product.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Equal to QDialog::Accepted, so a click ends the dialog as accepted.
constexpr int kIdOk = 1;

// The product picture: a server with its answer lights.
QPixmap ProductBitmap() {
    QPixmap bitmap(48, 48);
    // A new QPixmap has undefined content, so it is cleared before painting.
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x30, 0x40, 0x60));
    painter.setPen(Qt::black);
    painter.drawRoundedRect(QRectF(6, 4, 36, 40), 4, 4);
    for (int slot = 0; slot < 3; ++slot) {
        // The three slots start at y 10, 21 and 32, inside the body, which ends at 44. Only the
        // first has a bright light.
        const int y = 10 + slot * 11;
        painter.setBrush(QColor(0x90, 0xa0, 0xc0));
        painter.drawRect(QRectF(11, y, 20, 6));
        painter.setBrush(slot == 0 ? QColor(0x20, 0xd0, 0x40) : QColor(0x20, 0x60, 0x30));
        painter.drawEllipse(QRectF(34, y, 5, 5));
    }
    return bitmap;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_productLine(new QLabel(this)) {
    setWindowTitle(QStringLiteral("About Window"));
    const QString name = QString::fromStdString(platform::g_strProductName);
    const QString version = QString::fromStdString(platform::g_strProductVersion);
    m_strProductLine = QStringLiteral("%1 Panels %2").arg(name, version);
    m_productLine->setText(m_strProductLine);
    QFont bold = m_productLine->font();
    bold.setBold(true);
    m_productLine->setFont(bold);

    auto* picture = new QLabel(this);
    picture->setPixmap(ProductBitmap());
    auto* lines = new QVBoxLayout;
    lines->addWidget(m_productLine);
    lines->addWidget(new QLabel(QStringLiteral("Configuration and control panels of the "
                                               "Corvane Domain Name Server"),
                                this));
    lines->addWidget(new QLabel(QStringLiteral("Click anywhere to close this window."), this));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(lines);
}

// Plain labels leave a mouse press unhandled and it passes to their parent, so clicks on the text
// or picture arrive here too.
void CAboutDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        done(kIdOk);
        return;
    }
    QDialog::mousePressEvent(event);
}
