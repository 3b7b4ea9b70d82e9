// Where the programs find their data: the help topics, the root hints and the
// demo root. They lie in share/corvane beside the directory of the running
// program or of one above it (bin/../share/corvane when installed, the build
// tree's own share/corvane when built), so that one build runs from its build
// tree, from its installed prefix and from a staging directory alike.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The data directory for a program at `program` (an absolute path), or
// nothing when none of the directories above it holds one.
std::optional<std::string> DataDirectoryFor(const std::string& program);

// The data directory of the running program; when there is none, where an
// installed one would be, so that messages name a sensible place.
std::string DataDirectory();

} // namespace platform
