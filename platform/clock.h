// Dates used by the writers. Both read one replaceable clock so that tests can
// fix "today": in the process, or for a whole program through the environment
// variable CORVANE_NOW (seconds since the epoch). The local time zone is TZ's.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace platform {

// Today's date in Coordinated Universal Time as "YYYYMMDD" (the serial rule).
std::string UtcDateDigits();

// The local date and time in the current locale's long form (strftime "%c"),
// as written in file headers.
std::string LocalDateTimeText();

// Fixes the clock at `now` for tests; nothing (std::nullopt) restores the real
// clock.
void SetClockForTesting(std::optional<std::time_t> now);

} // namespace platform
