/*
 * Shows message boxes through one replaceable function and translates between the platform's
 * message values and Qt's. Both ShowMessageBox overloads end in the function held by
 * CurrentFunction, at first ShowQtMessageBox. SetMessageBoxFunction swaps it and hands back the
 * old one, which MessageBoxRecorder keeps and puts back when it ends. Nested recorders therefore
 * have to end in the reverse order of their creation.
 */
#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

namespace {

// Returned by reference so that SetMessageBoxFunction can assign to it. Being a local static, it
// is ready at the first call, even one made during static initialization.
MessageBoxFunction& CurrentFunction() {
    static MessageBoxFunction function = ShowQtMessageBox;
    return function;
}

QMessageBox::StandardButtons ButtonsOf(platform::MessageButtons buttons) {
    switch (buttons) {
    case platform::MessageButtons::Ok:
        return QMessageBox::Ok;
    case platform::MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case platform::MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case platform::MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case platform::MessageButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(platform::MessageIcon icon) {
    switch (icon) {
    case platform::MessageIcon::None:
        return QMessageBox::NoIcon;
    case platform::MessageIcon::Error:
        return QMessageBox::Critical;
    case platform::MessageIcon::Warning:
        return QMessageBox::Warning;
    case platform::MessageIcon::Information:
        return QMessageBox::Information;
    case platform::MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

int AnswerOf(int pressed) {
    switch (pressed) {
    case QMessageBox::Cancel:
        return platform::kAnswerCancel;
    case QMessageBox::Yes:
        return platform::kAnswerYes;
    case QMessageBox::No:
        return platform::kAnswerNo;
    case QMessageBox::Retry:
        return platform::kAnswerRetry;
    // Ok lands here, as does any button without a case of its own.
    default:
        return platform::kAnswerOk;
    }
}

} // namespace

int ShowMessageBox(const platform::Message& message) {
    return CurrentFunction()(message);
}

int ShowMessageBox(const QString& text, const QString& caption, platform::MessageButtons buttons,
                   platform::MessageIcon icon) {
    return ShowMessageBox(
        platform::Message{text.toStdString(), caption.toStdString(), buttons, icon});
}

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function) {
    // Copied before the assignment below overwrites it.
    MessageBoxFunction previous = CurrentFunction();
    CurrentFunction() = function ? std::move(function) : MessageBoxFunction(ShowQtMessageBox);
    return previous;
}

int ShowQtMessageBox(const platform::Message& message) {
    // An open modal dialog comes before the active window, so that the box lies over it; with
    // neither, the box has no parent.
    QWidget* parent = QApplication::activeModalWidget();
    if (parent == nullptr)
        parent = QApplication::activeWindow();
    QMessageBox box(IconOf(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), ButtonsOf(message.buttons), parent);
    // The texts carry names that users typed or files held: never markup.
    box.setTextFormat(Qt::PlainText);
    return AnswerOf(box.exec());
}

MessageBoxRecorder::MessageBoxRecorder(int answer) : answer_(answer) {
    // The lambda holds this, so the recorder must stay at its address; that is why it cannot be
    // copied.
    previous_ = SetMessageBoxFunction([this](const platform::Message& message) {
        messages_.push_back(message);
        // With answer Ok and one No queued, the first box gets No and the later ones Ok.
        if (queued_.empty())
            return answer_;
        const int next = queued_.front();
        queued_.erase(queued_.begin());
        return next;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    SetMessageBoxFunction(previous_);
}

} // namespace ui
