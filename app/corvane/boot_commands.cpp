#include "arguments.h"
#include "commands.h"

int RunCheckCommand(const Words&) { return UsageError("this command is not built yet"); }
int RunInitCommand(const Words&) { return UsageError("this command is not built yet"); }
int RunSaveCommand(const Words&) { return UsageError("this command is not built yet"); }
