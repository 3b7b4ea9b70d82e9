// A multi-line edit field of a dialog: Tab moves on to the next control, and
// a maximum length, when set, keeps longer text from being typed or pasted.
#pragma once

#include <QPlainTextEdit>

namespace ui {

class MultiLineEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MultiLineEdit(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    // The page's text, whatever its length.
    void setText(const QString& text);
    // 0: no limit. Text already longer stays until the user edits it.
    void setMaxLength(int characters) { maxLength_ = characters; }
    int maxLength() const { return maxLength_; }

private:
    void cutToLimit();

    int maxLength_ = 0;
    int previousLength_ = 0;
    bool settingText_ = false;
};

} // namespace ui
