// The files that corvane bind9, run as root, gives to the user named runs as.
// A path named by the settings could lead anywhere (a link to /etc/shadow, a
// hard link to it, a device): only a directory, or a regular file with one
// link, reached without following a link, is given or appended to.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Why the event log must not be given to named's user, or nothing: it is a
// regular file of one link inside the machine root `root`, reached without
// following a link, or does not exist yet in a directory inside the root.
std::optional<std::string> EventLogRefusal(const std::string& eventLog, const std::string& root);

// Gives each path that may be given to `uid` and `gid`; answers a line for
// each that was not.
std::vector<std::string> GiveFiles(const std::vector<std::string>& paths, uid_t uid, gid_t gid);

// Opens the event log to append to it, creating it when missing; a link or a
// file that is not regular is refused (-1, errno set).
int OpenEventLogToAppend(const std::string& eventLog);
