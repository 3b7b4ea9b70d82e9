// How the checks tell what they found: one line on standard error per
// finding, and an exit status as grep and diff give it.
#pragma once

#include "model/zone_check.h"

#include <string>
#include <vector>

inline constexpr int kExitClean = 0;
inline constexpr int kExitWarnings = 1; // lines kept as read, things the server only warns of
inline constexpr int kExitErrors = 2;   // the server would refuse, a file cannot be read

// The status of a check that found `findings`.
int StatusOf(const std::vector<ZoneFinding>& findings);

// The worse of two statuses.
int Worse(int a, int b);

// Writes each finding, after `label` (a zone's name, or empty), to standard
// error; answers StatusOf(findings).
int ReportFindings(const std::string& label, const std::vector<ZoneFinding>& findings);
