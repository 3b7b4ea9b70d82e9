/*
 * Sends the service's requests through the shared handle; a control call may overwrite
 * g_ServiceStatus, so read it before the next one.
 */
#include "panel/service_channel.h"

#include "panel/invocation_state.h"

platform::SERVICE_STATUS g_ServiceStatus;
std::uint32_t g_dwLastControl = 0;

bool SendServiceControl(std::uint32_t code) {
    g_dwLastControl = code;
    return platform::ControlService(g_hService.get(), code, &g_ServiceStatus);
}

bool SendServiceStart(std::uint32_t& error) {
    if (platform::StartService(g_hService.get())) {
        error = platform::ERROR_SUCCESS;
        return true;
    }
    // Fetched at once, before another platform call can replace it.
    error = platform::GetLastError();
    return false;
}

bool ServiceReportsRunning() {
    if (!g_hService)
        return false;
    // The state is read only after a successful interrogation; otherwise it could be an earlier
    // call's.
    return SendServiceControl(platform::SERVICE_CONTROL_INTERROGATE) &&
           g_ServiceStatus.dwCurrentState == platform::SERVICE_RUNNING;
}

bool WaitForServiceState(std::uint32_t state) {
    g_dwLastControl = platform::SERVICE_CONTROL_INTERROGATE;
    return platform::WaitForServiceState(g_hService.get(), state, &g_ServiceStatus);
}
