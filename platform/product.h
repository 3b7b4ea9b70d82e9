// Product texts compiled in from the build: what the system reads as the
// ProductName and ProductVersion of its version resource.
#pragma once

#include <string>

namespace platform {

extern const std::string g_strProductName;    // "Corvane"
extern const std::string g_strProductVersion; // "Version " + the project version
extern const std::string g_strVersionNumber;  // the project version alone

} // namespace platform
