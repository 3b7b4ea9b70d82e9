// The controls panel: the gate, the service handles, the event log with the
// start of the status page's list, and the sheet of the five controls pages.
#pragma once

void RunControlsPanel();

// Finds the newest "starting" message of the service, so that the status page
// lists only what the service reported since its last start.
void FindStartRecord();
