#include "platform/clock.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

class Clock : public ::testing::Test {
protected:
    void TearDown() override { platform::SetClockForTesting(std::nullopt); }
};

TEST_F(Clock, UtcDateDigitsFollowTheFixedClock) {
    // 2026-12-31 23:30:00 UTC: the local date may already be the next day.
    ::setenv("TZ", "Pacific/Kiritimati", 1);
    ::tzset();
    platform::SetClockForTesting(1798759800);
    EXPECT_EQ(platform::UtcDateDigits(), "20261231");
}

TEST_F(Clock, LocalTextIsStrftimeLongFormInLocalTime) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    std::setlocale(LC_TIME, "C");
    platform::SetClockForTesting(1798759800);
    EXPECT_EQ(platform::LocalDateTimeText(), "Thu Dec 31 23:30:00 2026");
}

TEST_F(Clock, ResettingRestoresTheRealClock) {
    platform::SetClockForTesting(0);
    EXPECT_EQ(platform::UtcDateDigits(), "19700101");
    platform::SetClockForTesting(std::nullopt);
    EXPECT_NE(platform::UtcDateDigits(), "19700101");
}

} // namespace
