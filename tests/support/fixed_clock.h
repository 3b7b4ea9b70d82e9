// A clock the tests can write dates out for: a fixed moment, a fixed local
// time zone and the C locale's date format.
#pragma once

#include "platform/clock.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testing_support {

// A zone fourteen hours ahead of UTC: a local date written in UTC by mistake
// shows another hour and, most of the day, another date.
inline constexpr const char* kFarEastZone = "Pacific/Kiritimati";

// While it lives, the clock stands at `now`, local time is that of `zone` and
// dates are written in the C locale.
class FixedClock {
public:
    explicit FixedClock(std::time_t now, const char* zone = kFarEastZone) {
        if (const char* previous = std::getenv("TZ"))
            previousZone_ = previous;
        ::setenv("TZ", zone, 1);
        ::tzset();
        std::setlocale(LC_TIME, "C");
        platform::SetClockForTesting(now);
    }
    ~FixedClock() {
        platform::SetClockForTesting(std::nullopt);
        if (previousZone_)
            ::setenv("TZ", previousZone_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

private:
    std::optional<std::string> previousZone_;
};

} // namespace testing_support
