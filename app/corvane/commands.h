// The subcommands of the corvane tool. Each takes the words after its name and
// answers the process exit status (2 for bad arguments).
#pragma once

#include <string>
#include <vector>

using Words = std::vector<std::string>;

int RunZoneCommand(const Words& words);    // zone check|normalize
int RunCheckCommand(const Words& words);   // check
int RunInitCommand(const Words& words);    // init
int RunSaveCommand(const Words& words);    // save [--beginner]
int RunServiceCommand(const Words& words); // service ...
int RunBind9Command(const Words& words);   // bind9 ...
