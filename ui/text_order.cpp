#include "ui/text_order.h"

#include <QByteArray>
#include <algorithm>

namespace ui {

namespace {

unsigned char LowerAscii(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return (value >= 'A' && value <= 'Z') ? static_cast<unsigned char>(value - 'A' + 'a') : value;
}

} // namespace

int CompareItemText(const QString& left, const QString& right) {
    const QByteArray a = left.toUtf8();
    const QByteArray b = right.toUtf8();
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int difference = LowerAscii(a[i]) - LowerAscii(b[i]);
        if (difference != 0)
            return difference;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace ui
