/*
 * Turns each text into a byte key, then compares keys, so a kept key can be compared again without
 * converting its text.
 */
#include "ui/text_order.h"

#include "platform/ascii.h"

#include <algorithm>
#include <cstring>

namespace ui {

QByteArray ItemSortKey(const QString& text) {
    QByteArray key = text.toUtf8();
    std::transform(key.begin(), key.end(), key.begin(), platform::LowerAscii);
    return key;
}

int CompareSortKeys(const QByteArray& left, const QByteArray& right) {
    const qsizetype common = std::min(left.size(), right.size());
    // memcmp compares bytes as unsigned, so non-ASCII text sorts after ASCII.
    const int difference = std::memcmp(left.constData(), right.constData(), common);
    if (difference != 0)
        return difference;
    // Equal up to the shorter length: "ab" against "ABC" gives -1.
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

int CompareItemText(const QString& left, const QString& right) {
    return CompareSortKeys(ItemSortKey(left), ItemSortKey(right));
}

} // namespace ui
