#include "fixed_clock.h"
#include "platform/clock.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using testing_support::FixedClock;

constexpr std::time_t kLastHalfHourOf2026 = 1798759800; // 2026-12-31 23:30:00 UTC

// Serials take the UTC date, file headers the local one: fourteen hours
// ahead, the local date is already in the next year.
TEST(Clock, SerialDateIsUtcAndHeaderTimeIsLocal) {
    const FixedClock clock(kLastHalfHourOf2026);
    EXPECT_EQ(platform::UtcDateDigits(), "20261231");
    EXPECT_EQ(platform::LocalDateTimeText(), "Fri Jan  1 13:30:00 2027");
}

TEST(Clock, LocalTimeFollowsTheTimeZone) {
    const FixedClock clock(kLastHalfHourOf2026, "America/Los_Angeles");
    EXPECT_EQ(platform::LocalDateTimeText(), "Thu Dec 31 15:30:00 2026");
}

// How the tool under test is given a date.
TEST(Clock, TheEnvironmentFixesTheClockOfAProgram) {
    ::setenv("CORVANE_NOW", "1798759800", 1);
    EXPECT_EQ(platform::UtcDateDigits(), "20261231");
    ::setenv("CORVANE_NOW", "tomorrow", 1);
    EXPECT_NE(platform::UtcDateDigits(), "20261231");
    ::unsetenv("CORVANE_NOW");
}

TEST(Clock, ResettingRestoresTheRealClock) {
    platform::SetClockForTesting(0);
    EXPECT_EQ(platform::UtcDateDigits(), "19700101");
    platform::SetClockForTesting(std::nullopt);
    EXPECT_NE(platform::UtcDateDigits(), "19700101");
}

} // namespace
