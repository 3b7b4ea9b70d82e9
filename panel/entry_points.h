// The four functions the host calls by name. Each of the first three opens one
// panel, runs it until it is closed and tears everything down again; the
// fourth does nothing. One thread, one panel at a time.
#pragma once

#define CORVANE_PANEL_EXPORT __attribute__((visibility("default")))

extern "C" {
CORVANE_PANEL_EXPORT void CallDNSBeginnerPanel();
CORVANE_PANEL_EXPORT void CallDNSExpertPanel();
CORVANE_PANEL_EXPORT void CallDNSServicePanel();
CORVANE_PANEL_EXPORT void CallDNSWizard();
}
