// The statistics on an interval: a small companion process of named, started
// with it, that asks it for its statistics every interval and ends when named
// has ended.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// Whether the process runs; one that has ended but was not yet reaped (named's
// parent is whatever adopted it) counts as ended.
bool ProcessAlive(pid_t pid);

// Starts the companion: every `interval` while `named` lives it runs
// `request` (rndc stats). Answers its pid, or -1 when it could not be made.
pid_t StartStatisticsCompanion(pid_t named, std::chrono::seconds interval,
                               const std::vector<std::string>& request);
