/*
 * Holds the state that the panel entry code and the pages share during a run, and passes settings
 * through one shared value.
 */
#include "panel/invocation_state.h"

std::uint32_t g_dwRegValue = 0;
std::uint32_t g_cbRegValue = sizeof(std::uint32_t);
std::unique_ptr<platform::SettingsKey> g_hSettingsKey;
std::unique_ptr<platform::ServiceManagerHandle> g_hSCManager;
std::unique_ptr<platform::ServiceHandle> g_hService;
CBootFile* g_pBootFile = nullptr;
bool g_bModified = false;
std::unique_ptr<platform::EventLog> g_hEventLog;
std::uint32_t g_nEventRecords = 0;
std::uint32_t g_nEventCursor = 0;
std::uint32_t g_nStartRecord = 0;
bool g_bSkipFirstEvent = false;

void SetModified(bool modified) {
    g_bModified = modified;
}

bool IsModified() {
    return g_bModified;
}

// A failed read leaves g_dwRegValue as it was, so callers set their default first.
std::optional<std::uint32_t> ReadSettingsValue(const std::string& name) {
    g_cbRegValue = sizeof g_dwRegValue;
    if (!g_hSettingsKey)
        return std::nullopt;
    const std::optional<std::uint32_t> value = g_hSettingsKey->ReadDword(name);
    if (value)
        g_dwRegValue = *value;
    return value;
}

// The shared value changes even when no key is open or the write fails; only the result tells.
bool WriteSettingsValue(const std::string& name, std::uint32_t value) {
    g_cbRegValue = sizeof g_dwRegValue;
    g_dwRegValue = value;
    return g_hSettingsKey && g_hSettingsKey->WriteDword(name, g_dwRegValue);
}
