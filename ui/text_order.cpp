#include "ui/text_order.h"

#include "platform/ascii.h"

#include <QByteArray>
#include <string_view>

namespace ui {

int CompareItemText(const QString& left, const QString& right) {
    const QByteArray a = left.toUtf8();
    const QByteArray b = right.toUtf8();
    return platform::CompareAsciiNoCase(std::string_view(a.constData(), a.size()),
                                        std::string_view(b.constData(), b.size()));
}

} // namespace ui
