#include "platform/clock.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_clockMutex;
std::optional<std::time_t> g_fixedNow;

std::time_t Now() {
    const std::lock_guard lock(g_clockMutex);
    return g_fixedNow ? *g_fixedNow : std::time(nullptr);
}

std::string Format(const std::tm& when, const char* format) {
    char buffer[256];
    const std::size_t length = std::strftime(buffer, sizeof buffer, format, &when);
    return std::string(buffer, length);
}

} // namespace

std::string UtcDateDigits() {
    const std::time_t now = Now();
    std::tm when{};
    gmtime_r(&now, &when);
    return Format(when, "%Y%m%d");
}

std::string LocalDateTimeText() {
    const std::time_t now = Now();
    std::tm when{};
    localtime_r(&now, &when);
    return Format(when, "%c");
}

void SetClockForTesting(std::optional<std::time_t> now) {
    const std::lock_guard lock(g_clockMutex);
    g_fixedNow = now;
}

} // namespace platform
