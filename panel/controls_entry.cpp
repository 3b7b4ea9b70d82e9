#include "panel/controls_entry.h"

#include "panel/invocation_state.h"
#include "panel/my_prop_sheet.h"
#include "panel/page_builders.h"
#include "panel/panel_app.h"
#include "panel/service_events.h"

namespace {

const char* const kSheetTitle = "Corvane Controls";

void RunSheet() {
    PanelApp().EnsureApplication();
    MyPropSheet sheet(QString::fromLatin1(kSheetTitle));
    sheet.ShowApplyButton(false);

    AddControlsPages(sheet);
    sheet.DoModal();
}

// Finds the newest "starting" message of the service, so that the status page
// lists only what the service reported since its last start. Nothing is
// listed yet, so no record is to be skipped, also when the log is empty: an
// earlier panel's last pass left the flag set.
void FindStartRecord() {
    g_nEventRecords = 0;
    g_nEventCursor = 0;
    g_nStartRecord = 0;
    g_bSkipFirstEvent = false;
    if (g_hEventLog)
        g_nEventRecords = g_hEventLog->NumberOfRecords().value_or(0);
    if (g_nEventRecords == 0)
        return;
    // Every record is read whole, whatever its length.
    while (const auto record = g_hEventLog->ReadNext(platform::ReadDirection::Backwards)) {
        g_nEventCursor = record->recordNumber;
        if (IsStartingMessage(*record)) {
            g_nStartRecord = record->recordNumber;
            break;
        }
        --g_nEventRecords;
    }
}

} // namespace

void RunControlsPanel() {
    g_dwRegValue = kPanelHidden;
    g_hSettingsKey = platform::SettingsKey::Open(platform::kServiceKeyPath);
    if (g_hSettingsKey) {
        g_dwRegValue = 0;
        ReadSettingsValue(kAdminLevelValue);
    }
    if (g_dwRegValue != kPanelHidden) {
        g_hSCManager = platform::OpenSCManager();
        if (g_hSCManager)
            g_hService = platform::OpenService(g_hSCManager.get(), platform::kServiceName);
        g_hEventLog = platform::EventLog::Open(platform::kCorvaneEventLogName);
        FindStartRecord();
        RunSheet();
        g_hService.reset();
        g_hSCManager.reset();
        g_hEventLog.reset();
    }
    g_hSettingsKey.reset();
}
