// The controls panel: the gate, the service handles, the event log with the
// start of the status page's list, and the sheet of the five controls pages.
#pragma once

void RunControlsPanel();
