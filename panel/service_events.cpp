/*
 * Classifies event records by source, then by opening text; case counts, so "Starting" is no start
 * message.
 */
#include "panel/service_events.h"

#include "platform/service_manager.h"

bool IsServiceMessage(const platform::EventRecord& record) {
    return record.sourceName == platform::kServiceName;
}

bool IsStartingMessage(const platform::EventRecord& record) {
    return IsServiceMessage(record) && record.text.starts_with("starting");
}
