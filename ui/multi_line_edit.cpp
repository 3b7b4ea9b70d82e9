#include "ui/multi_line_edit.h"

#include <QTextCursor>
#include <algorithm>

namespace ui {

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineEdit::cutToLimit);
}

void MultiLineEdit::setText(const QString& text) {
    settingText_ = true;
    setPlainText(text);
    settingText_ = false;
    previousLength_ = static_cast<int>(text.size());
}

// Takes back the characters just typed or pasted beyond the limit, where they
// were inserted, and leaves the cursor there.
void MultiLineEdit::cutToLimit() {
    const int length = static_cast<int>(toPlainText().size());
    const int previous = previousLength_;
    previousLength_ = length;
    if (settingText_ || maxLength_ <= 0 || length <= maxLength_ || length <= previous)
        return;
    const int excess = length - std::max(maxLength_, previous);
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    cursor.setPosition(std::max(end - excess, 0));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

} // namespace ui
