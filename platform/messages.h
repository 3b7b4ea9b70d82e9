// Message boxes of the data core. The model reports its few messages through
// this interface; the panels install a handler that shows a real box, the
// command-line tool prints them, and tests record them.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Error, Warning, Information, Question };

// The answers, numbered as the system's callers expect them.
enum MessageAnswer {
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerYes = 6,
    kAnswerNo = 7,
    kAnswerRetry = 4
};

struct Message {
    std::string text;
    std::string caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int error = 0; // the system error the text gives as a number, if any
};

using MessageHandler = std::function<int(const Message&)>;

// Shows the message through the installed handler and returns its answer.
int ShowMessage(const Message& message);

// Installs a handler and returns the previous one. An empty handler restores
// the default, which writes the text to standard error and answers OK.
MessageHandler SetMessageHandler(MessageHandler handler);

} // namespace platform
