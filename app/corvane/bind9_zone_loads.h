// What named says, in the event log, about the zones it loaded after a start
// or a reload: the zones it refused and its reasons.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct RefusedZone {
    std::string name;
    std::vector<std::string> reasons; // named's own lines about it
};

// The size of the event log now: where the lines of what follows begin.
std::uintmax_t EventLogEnd(const std::string& eventLog);

// Waits (at most `allowance`) until named says that its zones are loaded,
// then answers the zones it refused in the lines after `from`.
std::vector<RefusedZone> RefusedZones(const std::string& eventLog, std::uintmax_t from,
                                      std::chrono::milliseconds allowance);
