// File-system services the readers and writers rely on. Errors are reported as
// errno values, the platform's "system error code".
#pragma once

#include <string>

namespace platform {

// Changes the process's current directory; answers 0 or the errno value.
int SetCurrentDirectory(const std::string& path);
std::string GetCurrentDirectory();

bool FileExists(const std::string& path);
bool IsRegularFile(const std::string& path);

// Copies the regular file `from` to `to` unless `to` exists already (never
// overwrites), whole or not at all. Answers true when the copy was made.
bool CopyFileNoOverwrite(const std::string& from, const std::string& to);

// The directory part of a path, cut at its last '/' ("" when it has none).
std::string DirectoryOf(const std::string& path);

} // namespace platform
