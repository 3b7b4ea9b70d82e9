/*
 * Passes each message to one process-wide handler, called directly on the caller's thread.
 */
#include "platform/messages.h"

#include <iostream>

namespace platform {

namespace {

int PrintMessage(const Message& message) {
    std::cerr << message.text << '\n';
    return kAnswerOk;
}

MessageHandler& CurrentHandler() {
    // Built on first use, so a message during static initialisation already finds a handler.
    static MessageHandler handler = PrintMessage;
    return handler;
}

} // namespace

int ShowMessage(const Message& message) { return CurrentHandler()(message); }

MessageHandler SetMessageHandler(MessageHandler handler) {
    MessageHandler previous = CurrentHandler();
    CurrentHandler() = handler ? std::move(handler) : MessageHandler(PrintMessage);
    return previous;
}

} // namespace platform
