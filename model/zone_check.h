// What a server would refuse or warn about in a loaded zone, checked as the
// server checks a primary zone when it loads it.
#pragma once

#include "model/zone.h"
#include "model/zone_problem.h"

#include <string>
#include <vector>

struct ZoneFinding {
    ZoneProblem problem = ZoneProblem::None;
    std::string subject; // the owner it concerns (and the type), or empty
    std::string detail;  // what the system said of it, or empty
    // A kept line's place; the zone's file for findings about the zone.
    std::string fileName;
    int lineNumber = 0;
    bool keptLine = false;
    bool leftOut = false; // a line read and left out of the zone
};

// The zone's own findings (no SOA or NS at the top, CNAME beside other data,
// types the server refuses, records outside the zone), then its kept lines
// and the lines it left out.
std::vector<ZoneFinding> CheckZone(const CZone& zone);

// Whether any of `findings` weighs `weight`.
bool HasWeight(const std::vector<ZoneFinding>& findings, ProblemWeight weight);
