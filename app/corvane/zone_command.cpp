#include "arguments.h"
#include "commands.h"

int RunZoneCommand(const Words&) { return UsageError("this command is not built yet"); }
