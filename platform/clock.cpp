#include "platform/clock.h"

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::mutex g_clockMutex;
std::optional<std::time_t> g_fixedNow;

// CORVANE_NOW, seconds since the epoch, fixes the clock of a whole process
// (the tool under test); a value that is not a plain number is ignored.
std::optional<std::time_t> NowFromEnvironment() {
    const char* text = std::getenv("CORVANE_NOW");
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char* end = nullptr;
    const long long seconds = std::strtoll(text, &end, 10);
    if (*end != '\0' || seconds < 0)
        return std::nullopt;
    return static_cast<std::time_t>(seconds);
}

std::time_t Now() {
    const std::lock_guard lock(g_clockMutex);
    if (g_fixedNow)
        return *g_fixedNow;
    return NowFromEnvironment().value_or(std::time(nullptr));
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
