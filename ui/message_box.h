// Every message box of the panels goes through ShowMessageBox. The function
// that shows it can be replaced; the recorder below replaces it for tests,
// answering each box and keeping what it said. The panel library routes the
// data core's messages (platform/messages.h) here too, so one recorder sees
// both.
#pragma once

#include "platform/messages.h"

#include <QString>
#include <functional>
#include <vector>

namespace ui {

using MessageBoxFunction = std::function<int(const platform::Message&)>;

// Shows the box and answers the pressed button (platform::MessageAnswer).
int ShowMessageBox(const platform::Message& message);
int ShowMessageBox(const QString& text, const QString& caption,
                   platform::MessageButtons buttons = platform::MessageButtons::Ok,
                   platform::MessageIcon icon = platform::MessageIcon::None);

// Installs the function that shows boxes and answers the previous one; an
// empty function restores the real Qt message box.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);

// The real box: a QMessageBox over the active window.
int ShowQtMessageBox(const platform::Message& message);

// While it lives, answers every box with `answer` (the next queued answer
// first, when some were queued) and keeps the messages.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = platform::kAnswerOk);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void queueAnswer(int answer) { queued_.push_back(answer); }
    const std::vector<platform::Message>& messages() const { return messages_; }
    // The text of the last box, or "" when none was shown.
    std::string lastText() const {
        return messages_.empty() ? std::string() : messages_.back().text;
    }

private:
    int answer_;
    std::vector<int> queued_;
    std::vector<platform::Message> messages_;
    MessageBoxFunction previous_;
};

} // namespace ui
