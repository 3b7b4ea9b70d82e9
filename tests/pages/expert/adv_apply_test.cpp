// The advanced panel as a whole: its pages in tab order, and one save of the
// model per Apply, whatever pages were changed, followed by the reload request.
#include "expert_test_support.h"
#include "model/boot_file.h"
#include "pages/expert/adv_options.h"
#include "pages/expert/adv_primary.h"
#include "pages/expert/adv_rr.h"
#include "pages/expert/adv_secondary.h"
#include "pages/expert/adv_security.h"
#include "pages/expert/record_list_box.h"
#include "panel/invocation_state.h"
#include "panel/panel_app.h"
#include "panel/service_channel.h"
#include "ui/combo_box.h"

#include <QCheckBox>
#include <QTabWidget>

namespace {

using namespace expert_testing;

// TEST_F takes the suite name from the fixture class, so this empty type is what gives these tests
// their own name.
class AdvancedPanel : public ExpertPanel {};

TEST_F(AdvancedPanel, ShowsItsPagesInTabOrderWithTheirHelp) {
    WriteBoot("");
    Run([&](MyPropSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Corvane Database (Advanced Mode)");
        std::vector<std::string> titles;
        for (int i = 0; i < sheet.pageCount(); ++i)
            titles.push_back(sheet.page(i)->title().toStdString());
        // The records page is taken out before comparing, so the expected order covers the other
        // four pages only and does not depend on where that one stands.
        titles.erase(std::remove(titles.begin(), titles.end(), "Resource Records"), titles.end());
        EXPECT_EQ(titles, (std::vector<std::string>{"General Options", "Primary domains",
                                                    "Secondary Domains", "Security"}));
        EXPECT_FALSE(sheet.button(ui::kSheetOk)->isVisible());
        struct HelpCase {
            std::function<void()> show;
            std::uint32_t context;
        };
        // The options page comes last so that its 30000 has to replace another page's value.
        // Secondary and security share 33000, so a context left unchanged between those two would
        // not show here.
        for (const HelpCase& c : {HelpCase{[&] { Show<ADV_Primary>(sheet); }, 31000},
                                  HelpCase{[&] { Show<ADV_Secondary>(sheet); }, 33000},
                                  HelpCase{[&] { Show<ADV_Security>(sheet); }, 33000},
                                  HelpCase{[&] { Show<ADV_Options>(sheet); }, 30000}}) {
            c.show();
            EXPECT_EQ(PanelApp().m_nHelpContext, c.context);
        }
    });
}

TEST_F(AdvancedPanel, OneApplySavesOnceAndAsksForAReload) {
    WriteBoot("");
    Run([&](MyPropSheet& sheet) {
        // Three pages are changed before Apply is pressed, and none of them may save by itself
        // when the next one comes to the front.
        Click(Named<QCheckBox>(&Show<ADV_Options>(sheet), "No Recurse"));
        auto& security = Show<ADV_Security>(sheet);
        Click(Named<QCheckBox>(&security, "Query Log"));
        QGroupBox* forwarders = Group(&security, "Forwarders");
        Type(Named<QLineEdit>(forwarders, "Forwarders"), "127.0.0.9");
        Click(Button(forwarders, "Add"));
        auto& primary = Show<ADV_Primary>(sheet);
        Type(Named<QLineEdit>(&primary, "Domain Name"), "one.test");
        Type(Named<QLineEdit>(&primary, "File Name"), "one.db");
        Click(Button(&primary, "Add"));
        EXPECT_TRUE(sheet.button(ui::kSheetApply)->isEnabled());

        sheet.pressApply();
        // One request for three changed pages; a save made by each page would count three.
        EXPECT_EQ(ReloadRequests(), 1);
        EXPECT_EQ(g_dwLastControl, 129u);
        EXPECT_FALSE(IsModified());
        EXPECT_FALSE(sheet.button(ui::kSheetApply)->isEnabled());
        // The options line joins a box from the options page with one from the security page,
        // which shows that both wrote into the same model before the save.
        for (const char* line : {"options no-recursion query-log\n", "Forwarders 127.0.0.9\n",
                                 "Primary\t\tone.test\t\tone.db\n"})
            EXPECT_NE(Boot().find(line), std::string::npos) << line << "\n" << Boot();

        // Nothing changed since: a second Apply neither saves nor reloads.
        const std::string saved = Boot();
        sheet.pressApply();
        EXPECT_EQ(Boot(), saved);
        EXPECT_EQ(ReloadRequests(), 1);
    });
}

// The records page keeps the zone it shows while other pages are in front.
TEST_F(AdvancedPanel, AZoneDeletedOnThePrimaryPageLeavesTheRecordsPage) {
    WriteBoot("primary\tone.test\tone.db\nprimary\ttwo.test\ttwo.db\n");
    testing_support::WriteFile(databaseFile("one.db"),
                               "@ IN SOA ns.one.test. root.one.test. 1 3600 600 86400 300\n"
                               "@ IN NS ns.one.test.\n");
    Run([&](MyPropSheet& sheet) {
        auto& records = Show<ADV_rr>(sheet);
        ui::ComboBox* zones = records.zoneSelector();
        // The selector takes its zones when its list opens, so this has to come before the search,
        // which would otherwise find no "one.test".
        emit zones->listOpening();
        const int one = zones->findStringExact("one.test");
        ASSERT_GE(one, 0);
        zones->setCurrentIndex(one);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand to make the page load the records.
        emit zones->activated(one);
        ASSERT_GT(records.recordList()->count(), 0);

        auto& primary = Show<ADV_Primary>(sheet);
        auto* list = Named<ui::ListBox>(&primary, "Primary");
        ClickLine(list, LineOf(list, "one.test\tone.db"));
        Click(Button(&primary, "Delete"));
        // Coming back to the page is the step under test: it must notice that the zone it was
        // showing has gone from the model.
        Show<ADV_rr>(sheet);
        EXPECT_EQ(records.recordList()->count(), 0);
        // two.test is still in the model, so the selector is expected to be empty until its list
        // is opened again.
        EXPECT_EQ(zones->count(), 0);
    });
}

TEST_F(AdvancedPanel, CancelAsksNothingAndKeepsTheFile) {
    WriteBoot("");
    const std::string before = Boot();
    Run([&](MyPropSheet& sheet) {
        // Makes a real unsaved change, so that Cancel has something to discard.
        Click(Named<QCheckBox>(&Show<ADV_Options>(sheet), "Fake IQuery"));
        sheet.pressCancel();
    });
    // Checked after Run returns, so a question, a save or a reload made while the panel closes
    // would be caught too.
    EXPECT_TRUE(boxes_.messages().empty());
    EXPECT_EQ(Boot(), before);
    EXPECT_EQ(ReloadRequests(), 0);
}

} // namespace
