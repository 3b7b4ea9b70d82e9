// The two database panels: the gate, the service handles, the boot
// configuration model for the life of the sheet, and the sheet.
#pragma once

enum class DatabasePanel { Beginner, Expert };

void RunDatabasePanel(DatabasePanel panel);
