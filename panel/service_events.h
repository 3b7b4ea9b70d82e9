// The service's messages in its event log.
#pragma once

#include "platform/event_log.h"

// A message of the Corvane service itself.
bool IsServiceMessage(const platform::EventRecord& record);
// The message with which the service announces each start: the status page
// lists what the service said since the last one.
bool IsStartingMessage(const platform::EventRecord& record);
