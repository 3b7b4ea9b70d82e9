/*
 * Maps the host's calls to the panel runners; the two database calls differ only in mode.
 */
#include "panel/controls_entry.h"
#include "panel/database_entry.h"
#include "panel/entry_points.h"

void CallDNSBeginnerPanel() {
    RunDatabasePanel(DatabasePanel::Beginner);
}

void CallDNSExpertPanel() {
    RunDatabasePanel(DatabasePanel::Expert);
}

void CallDNSServicePanel() {
    RunControlsPanel();
}

void CallDNSWizard() {}
