#include "pages/beginner/beginner_messages.h"

#include "platform/product.h"
#include "ui/message_box.h"

namespace beginner {

int ShowPageMessage(const char* text, const QString& first, const QString& second,
                    platform::MessageButtons buttons) {
    // One pass over the text: a name holding "%2" stays as typed.
    const QString format = QString::fromLatin1(text);
    const QString message = second.isNull() ? format.arg(first) : format.arg(first, second);
    return ui::ShowMessageBox(message, QString::fromStdString(platform::g_strProductName), buttons,
                              platform::MessageIcon::Warning);
}

} // namespace beginner
