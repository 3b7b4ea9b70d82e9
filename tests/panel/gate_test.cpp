/*
 * Checks how a registry value decides whether an entry point opens its sheet, and what the entry
 * leaves behind. The database entries go by kGenerateCClassValue and the controls entry by
 * kAdminLevelValue; 255 keeps the sheet shut. RunPanel returns the number of sheets, and its
 * callback reads the globals while the sheet is up, because ExpectReleased demands that they are
 * empty once the entry has returned. Each case builds its own ServiceRoot, so no registry value
 * carries over to the next.
 */
#include "model/boot_file.h"
#include "panel/entry_points.h"
#include "panel/invocation_state.h"
#include "panel_test_support.h"
#include "ui/message_box.h"

#include <QPushButton>

namespace {

using testing_support::RunPanel;
using testing_support::ServiceRoot;

// What a database sheet saw while it ran.
struct DatabaseRun {
    int sheets = 0;
    // Stays -1 when no sheet opens, since only the callback sets it; the 255 row of the database
    // table expects just that.
    int reverseClassC = -1;
    std::string title;
};

DatabaseRun RunDatabaseEntry(void (*entry)()) {
    DatabaseRun run;
    run.sheets = RunPanel(entry, [&](MyPropSheet& sheet) {
        EXPECT_FALSE(sheet.button(ui::kSheetOk)->isVisible());
        EXPECT_TRUE(sheet.button(ui::kSheetCancel)->isVisible());
        EXPECT_TRUE(sheet.button(ui::kSheetApply)->isVisible());
        EXPECT_FALSE(IsModified());
        EXPECT_TRUE(g_hService);
        EXPECT_FALSE(g_hSettingsKey) << "the database entries close the key after the gate";
        // Copied out now, because g_pBootFile is null again after the entry returns.
        run.reverseClassC = g_pBootFile->reverseClassC;
        run.title = g_pBootFile->title;
    });
    return run;
}

void ExpectReleased() {
    EXPECT_FALSE(g_hSettingsKey);
    EXPECT_FALSE(g_hSCManager);
    EXPECT_FALSE(g_hService);
    EXPECT_FALSE(g_hEventLog);
    EXPECT_EQ(g_pBootFile, nullptr);
}

struct GateCase {
    // Empty means that the value is not written to the registry at all.
    std::optional<std::uint32_t> generateCClass;
    bool opens;
    int reverseClassC;
};

// The reverse mapping is the opposite of the registry value: 0 gives 1 and 1 gives 0. An absent
// value counts as 0, and 255 opens nothing.
const GateCase kDatabaseGates[] = {
    {std::nullopt, true, 1},
    {0, true, 1},
    {1, true, 0},
    {255, false, -1},
};

TEST(DatabaseEntries, GenerateCClassGatesThePanelAndSetsReverseMapping) {
    for (void (*entry)() : {CallDNSBeginnerPanel, CallDNSExpertPanel}) {
        for (const GateCase& c : kDatabaseGates) {
            ServiceRoot root;
            root.copyDemoDatabase();
            if (c.generateCClass)
                root.setValue(kGenerateCClassValue, *c.generateCClass);
            // The other gate's closing value, to show that the database entries ignore it.
            root.setValue(kAdminLevelValue, 255);
            ui::MessageBoxRecorder recorder;
            // Stands for a flag left over from an earlier run: the entry has to clear it, as the
            // callback expects no changes when the sheet is up.
            SetModified(true);
            const DatabaseRun run = RunDatabaseEntry(entry);
            const std::string label =
                c.generateCClass ? std::to_string(*c.generateCClass) : "absent";
            EXPECT_EQ(run.sheets, c.opens ? 1 : 0) << label;
            EXPECT_EQ(run.reverseClassC, c.reverseClassC) << label;
            if (c.opens) {
                EXPECT_EQ(run.title, "'Corvane Database' control panel applet");
            }
            // Holds for the refused case too: a closed gate shows no box.
            EXPECT_TRUE(recorder.messages().empty()) << recorder.lastText();
            ExpectReleased();
        }
    }
}

// Without the key an entry returns before any sheet and holds no handle, model or event log
// afterwards.
TEST(DatabaseEntries, NoServiceKeyMeansNoPanel) {
    for (void (*entry)() : {CallDNSBeginnerPanel, CallDNSExpertPanel, CallDNSServicePanel}) {
        ServiceRoot root;
        root.removeServiceKey();
        EXPECT_EQ(RunPanel(entry), 0);
        ExpectReleased();
    }
}

TEST(DatabaseEntries, AMissingServiceStillOpensThePanel) {
    ServiceRoot root;
    // Replaces the registry with the one key and value the gate reads: the gate lets the panel
    // open, but there is no service to get a handle for.
    testing_support::WriteFile(root.registry(),
                               "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\"
                               "Services\\Corvane]\n\"Generate C Class\"=dword:00000001\n");
    root.copyDemoDatabase();
    EXPECT_EQ(RunPanel(CallDNSBeginnerPanel, [](MyPropSheet&) { EXPECT_FALSE(g_hService); }), 1);
}

TEST(DatabaseEntries, AFailedLoadIsReportedBeforeTheSheetOpens) {
    ServiceRoot root; // no named.boot
    ui::MessageBoxRecorder recorder;
    std::size_t shownBeforeSheet = 0;
    std::string errorText;
    EXPECT_EQ(RunPanel(CallDNSExpertPanel,
                       [&](MyPropSheet&) {
                           // Counted while the sheet is up, so a box that came only later would
                           // not pass for one shown before it.
                           shownBeforeSheet = recorder.messages().size();
                           errorText = g_pBootFile->lastErrorText;
                       }),
              1);
    ASSERT_EQ(shownBeforeSheet, 1u);
    EXPECT_FALSE(errorText.empty());
    EXPECT_EQ(recorder.messages().front().text, errorText);
    EXPECT_EQ(recorder.messages().front().caption, "Corvane Database (Advanced Mode)");
}

const GateCase kControlsGates[] = {
    {std::nullopt, true, 0},
    {0, true, 0},
    {1, true, 0},
    {255, false, 0},
};

TEST(ControlsEntry, AdminLevelGatesThePanelAndTheKeyIsClosedEitherWay) {
    for (const GateCase& c : kControlsGates) {
        ServiceRoot root;
        // Here the field of the shared GateCase carries the admin level.
        if (c.generateCClass)
            root.setValue(kAdminLevelValue, *c.generateCClass);
        // Closes the database gate, which must not matter to the controls entry.
        root.setValue(kGenerateCClassValue, 255);
        const int sheets = RunPanel(CallDNSServicePanel, [](MyPropSheet& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "Corvane Controls");
            EXPECT_TRUE(sheet.button(ui::kSheetOk)->isVisible());
            EXPECT_TRUE(sheet.button(ui::kSheetCancel)->isVisible());
            EXPECT_FALSE(sheet.button(ui::kSheetApply)->isVisible());
            EXPECT_TRUE(g_hSettingsKey) << "the key stays open for the pages";
            EXPECT_TRUE(g_hService);
            // Guards the page lookups in the loop below; on failure it leaves only this callback.
            ASSERT_EQ(sheet.pageCount(), 5);
            const char* const titles[] = {"Status", "Database", "Debug", "Statistics",
                                          "Admin Level"};
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(sheet.page(i)->title(), titles[i]);
        });
        EXPECT_EQ(sheets, c.opens ? 1 : 0);
        ExpectReleased();
    }
}

TEST(WizardEntry, TouchesNothing) {
    ServiceRoot root;
    // Arbitrary marks in the invocation state: an entry that initialised or read anything into
    // them would overwrite them.
    g_dwRegValue = 1234;
    g_nEventRecords = 77;
    EXPECT_EQ(RunPanel(CallDNSWizard), 0);
    EXPECT_EQ(g_dwRegValue, 1234u);
    EXPECT_EQ(g_nEventRecords, 77u);
}

} // namespace
