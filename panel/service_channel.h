// The requests that reach the Corvane service: every one goes through
// g_hService (null: it fails), stores its code in g_dwLastControl first, and
// leaves what it learned of the state in g_ServiceStatus.
#pragma once

#include "platform/service_manager.h"

#include <cstdint>

extern platform::SERVICE_STATUS g_ServiceStatus;
extern std::uint32_t g_dwLastControl;

// Sends a control code; answers whether the service took it.
bool SendServiceControl(std::uint32_t code);
// Sends a start request; on failure `error` receives the reason
// (platform::ERROR_SERVICE_ALREADY_RUNNING among others).
bool SendServiceStart(std::uint32_t& error);
// Interrogates; true when that succeeds and the service reports SERVICE_RUNNING.
bool ServiceReportsRunning();
// Interrogates until the service reports `state` or the wait's allowance ends.
bool WaitForServiceState(std::uint32_t state);
