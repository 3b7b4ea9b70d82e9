/*
 * Runs one database panel from gate to teardown. A hidden panel or a missing service manager ends
 * the run before a model is made. Otherwise the model is loaded, shared with the pages through
 * g_pBootFile and kept until the sheet closes.
 */
#include "panel/database_entry.h"

#include "model/boot_file.h"
#include "panel/invocation_state.h"
#include "panel/my_prop_sheet.h"
#include "panel/page_builders.h"
#include "panel/panel_app.h"
#include "ui/message_box.h"

#include <memory>

namespace {

const char* const kModelTitle = "'Corvane Database' control panel applet";

const char* SheetTitle(DatabasePanel panel) {
    return panel == DatabasePanel::Beginner ? "Corvane Database (Beginner Mode)"
                                            : "Corvane Database (Advanced Mode)";
}

// The gate: the key is opened for this read only.
void ReadGate() {
    // Hidden unless the key opens. The value then starts at 0, which a failed read leaves in
    // place, so a missing setting shows the panel with classC true.
    g_dwRegValue = kPanelHidden;
    g_hSettingsKey = platform::SettingsKey::Open(platform::kServiceKeyPath);
    if (!g_hSettingsKey)
        return;
    g_dwRegValue = 0;
    ReadSettingsValue(kGenerateCClassValue);
    g_hSettingsKey.reset();
}

void CloseServiceHandles() {
    g_hService.reset();
    g_hSCManager.reset();
}

// Whoever opens the panel learns that the configuration was not read whole
// before editing what was read.
void ReportLoadFailure(const CBootFile& model, DatabasePanel panel) {
    ui::ShowMessageBox(QString::fromStdString(model.lastErrorText),
                       QString::fromLatin1(SheetTitle(panel)), platform::MessageButtons::Ok,
                       platform::MessageIcon::Warning);
}

void RunSheet(DatabasePanel panel) {
    PanelApp().EnsureApplication();
    MyPropSheet sheet(QString::fromLatin1(SheetTitle(panel)));
    sheet.ShowOKButton(false);
    if (panel == DatabasePanel::Beginner)
        AddBeginnerPages(sheet);
    else
        AddExpertPages(sheet);
    sheet.DoModal();
}

} // namespace

void RunDatabasePanel(DatabasePanel panel) {
    ReadGate();
    if (g_dwRegValue == kPanelHidden)
        return;
    // Taken now, because later settings reads and writes overwrite the shared value.
    const bool classC = g_dwRegValue == 0;

    g_hSCManager = platform::OpenSCManager();
    if (g_hSCManager)
        g_hService = platform::OpenService(g_hSCManager.get(), platform::kServiceName);
    if (!g_hSCManager)
        return;

    // Clears what an earlier panel may have left set.
    SetModified(false);
    auto model = std::make_unique<CBootFile>();
    g_pBootFile = model.get();
    const bool loaded = model->LoadDefault();
    model->title = kModelTitle;
    model->reverseClassC = classC ? 1 : 0;
    if (!loaded) {
        // The message box comes before RunSheet, so the application must exist already. The sheet
        // opens even after a failed load.
        PanelApp().EnsureApplication();
        ReportLoadFailure(*model, panel);
    }

    RunSheet(panel);

    CloseServiceHandles();
    // Cleared before the model is destroyed on return.
    g_pBootFile = nullptr;
}
