#include "arguments.h"
#include "commands.h"

int RunServiceCommand(const Words&) { return UsageError("this command is not built yet"); }
