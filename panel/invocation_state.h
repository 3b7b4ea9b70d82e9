// The state of one panel call, in process-wide variables: the entry point that
// is running sets it up and releases it; the pages of its sheet read and write
// it but never create or free it. Outside a call the handles are null and the
// plain values keep what the last call left.
#pragma once

#include "platform/event_log.h"
#include "platform/service_manager.h"
#include "platform/settings_store.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CBootFile;

// The settings value buffer: the panel gate at entry, then the data of the
// pages' settings reads and writes, with its byte count.
extern std::uint32_t g_dwRegValue;
extern std::uint32_t g_cbRegValue;
extern std::unique_ptr<platform::SettingsKey> g_hSettingsKey;
extern std::unique_ptr<platform::ServiceManagerHandle> g_hSCManager;
extern std::unique_ptr<platform::ServiceHandle> g_hService;
// The boot configuration of a database panel, owned by its entry point.
extern CBootFile* g_pBootFile;
extern bool g_bModified;
extern std::unique_ptr<platform::EventLog> g_hEventLog;
// Where the status page's event list stands.
extern std::uint32_t g_nEventRecords;
extern std::uint32_t g_nEventCursor;
extern std::uint32_t g_nStartRecord;
extern bool g_bSkipFirstEvent;

void SetModified(bool modified);
bool IsModified();

// The settings values of the service key.
inline constexpr const char* kGenerateCClassValue = "Generate C Class";
inline constexpr const char* kAdminLevelValue = "Admin Level";
inline constexpr const char* kDebugLevelValue = "Debug Level";
inline constexpr const char* kStatsEnabledValue = "Stats Enabled";
inline constexpr const char* kStatsIntervalValue = "Stats Interval";

// The gate value that hides a panel.
inline constexpr std::uint32_t kPanelHidden = 255;

// Reads a 32-bit value of g_hSettingsKey into g_dwRegValue and answers it;
// nothing (g_dwRegValue unchanged) when the key is closed or the value cannot
// be read.
std::optional<std::uint32_t> ReadSettingsValue(const std::string& name);
// Writes `value` through g_dwRegValue; answers whether it reached the store.
bool WriteSettingsValue(const std::string& name, std::uint32_t value);
