#include "modal_support.h"
#include "panel/entry_points.h"
#include "panel/invocation_state.h"
#include "panel_test_support.h"

namespace {

// The real modal loop: the sheet runs until the user cancels it, then every
// handle is released.
TEST(ModalRun, TheControlsSheetRunsUntilCancelled) {
    testing_support::ServiceRoot root;
    bool seen = false;
    testing_support::OnNextModal([&](QWidget* modal) {
        auto* sheet = qobject_cast<MyPropSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        seen = true;
        EXPECT_EQ(sheet->windowTitle(), "Corvane Controls");
        sheet->pressCancel();
    });
    CallDNSServicePanel();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(g_hService);
    EXPECT_FALSE(g_hSettingsKey);
}

} // namespace
