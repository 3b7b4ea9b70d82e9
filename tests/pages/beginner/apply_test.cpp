/*
 * Drives the whole beginner sheet to check what Apply and Cancel do to the files, the service and
 * the pages. The tests write a boot file and zones first, make changes through the widgets, and
 * press the sheet's buttons. Results are read in three places: the zones in memory through
 * FindZone, the files on disk, and the number of reload requests. Memory and disk may differ until
 * Apply, and the Cancel test relies on that.
 */
#include "beginner_panel_fixture.h"
#include "panel/service_channel.h"
#include "ui/message_box.h"

namespace {

using namespace testing_support;

// Must run before the panel is opened, as the pages work on the boot file and zone written here.
// The service is marked as running, and the first test then expects one reload request from it.
void Write(BeginnerRoot& root) {
    root.setState("running");
    root.writeBoot("primary example.com example.com.db\n");
    root.writeZone("example.com.db", kExampleZone);
}

TEST(BeginnerApply, ChangesOnEveryPageAreSavedOnceWithTheirReverseZoneAndOneReload) {
    BeginnerRoot root;
    Write(root);
    WithBeginnerPanel([&](MyPropSheet& sheet) {
        QWidget* domains = sheet.page(kDomainsPage);
        // The new domain has to be added first: the Defaults page further down chooses example.net
        // from its list, and Choose fails if the entry is missing.
        Type(FindControl<QLineEdit>(domains, "Domain name"), "example.net");
        Click(Control<QRadioButton>(domains, "master"));
        Click(Button(domains, "domainAdd"));

        QWidget* hosts = ShowPage(sheet, kHostsPage);
        Choose(Combo(hosts, "Domain to modify :"), "example.com");
        Type(FindControl<QLineEdit>(hosts, "Host name"), "pc1");
        Type(FindControl<QLineEdit>(hosts, "IP Address"), "192.168.1.5");
        Click(Button(hosts, "hostAdd"));

        QWidget* defaults = ShowPage(sheet, kDefaultsPage);
        Choose(Combo(defaults, "Domain to modify :"), "example.net");
        // Same first three numbers as the host above, so names from two different domains must
        // meet in one reverse zone file.
        Type(FindControl<QLineEdit>(defaults, "Default IP Address (optional)"), "192.168.1.9");
        Click(Button(defaults, "defaultAdd"));

        ASSERT_TRUE(sheet.button(ui::kSheetApply)->isEnabled());
        // Created just before Apply, so a message recorded here comes from the saving and not from
        // the input before it.
        ui::MessageBoxRecorder boxes;
        sheet.pressApply();
        EXPECT_TRUE(boxes.messages().empty()) << boxes.lastText();
        EXPECT_FALSE(IsModified());
        EXPECT_FALSE(sheet.button(ui::kSheetApply)->isEnabled());
        EXPECT_EQ(g_dwLastControl, platform::kControlReload);
        EXPECT_EQ(root.reloads(), 1);

        // Nothing changed since: a second Apply neither saves nor reloads.
        const std::string boot = ReadFile(root.file("named.boot"));
        sheet.pressApply();
        EXPECT_EQ(root.reloads(), 1);
        EXPECT_EQ(ReadFile(root.file("named.boot")), boot);
    });
    const std::string boot = ReadFile(root.file("named.boot"));
    EXPECT_NE(boot.find("example.net.db"), std::string::npos);
    EXPECT_NE(boot.find("1.168.192.in-addr.arpa"), std::string::npos);
    const std::string reverse = ReadFile(root.file("1.168.192.in-addr.arpa.db"));
    EXPECT_NE(reverse.find("pc1.example.com."), std::string::npos);
    EXPECT_NE(reverse.find("example.net."), std::string::npos);
    EXPECT_NE(ReadFile(root.file("example.com.db")).find("192.168.1.5"), std::string::npos);
}

TEST(BeginnerApply, CancelWithUnsavedChangesAsksBeforeQuitting) {
    BeginnerRoot root;
    Write(root);
    WithBeginnerPanel([&](MyPropSheet& sheet) {
        // Answers Cancel to the question unless another answer is queued, so the first attempt to
        // quit keeps the sheet open.
        ui::MessageBoxRecorder boxes(platform::kAnswerCancel);
        QWidget* domains = sheet.page(kDomainsPage);
        SelectLine(FindControl<ui::ListBox>(domains, "Domain List"),
                   "example.com\tMaster Database");
        Click(Button(domains, "domainDelete"));
        sheet.pressCancel();
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.lastText(),
                  "You are about to quit without saving your modifications...\n\nQuit now ?");
        EXPECT_EQ(boxes.messages().back().caption, "WARNING !");
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(FindZone("example.com"), nullptr) << "the changes stay";

        // Queued for the second question; with OK the same button now closes the sheet and the
        // deletion is given up.
        boxes.queueAnswer(platform::kAnswerOk);
        sheet.pressCancel();
        EXPECT_FALSE(sheet.isVisible());
    });
    // The deletion had reached the zones in memory alone: the boot file still names the domain and
    // the service was not asked to reload.
    EXPECT_EQ(root.reloads(), 0);
    EXPECT_NE(ReadFile(root.file("named.boot")).find("example.com"), std::string::npos);
}

// A save drops a primary zone of the root: the pages that showed it start
// over without a domain instead of using it.
TEST(BeginnerApply, AZoneTheSaveRemovesIsDroppedByThePagesThatShowedIt) {
    BeginnerRoot root;
    root.writeBoot("primary . root.db\nprimary example.com example.com.db\n");
    root.writeZone("root.db", "@ IN SOA a.root. h.root. 1 2 3 4 5\n@ IN NS a.root.\n"
                              "host IN A 10.9.9.9\n");
    root.writeZone("example.com.db", kExampleZone);
    WithBeginnerPanel([&](MyPropSheet& sheet) {
        QWidget* defaults = ShowPage(sheet, kDefaultsPage);
        // The root zone is chosen here and on the Hosts page too, so two pages hold it when the
        // save takes it away.
        Choose(Combo(defaults, "Domain to modify :"), ".");
        QWidget* hosts = ShowPage(sheet, kHostsPage);
        auto* domainChoice = Combo(hosts, "Domain to modify :");
        Choose(domainChoice, ".");
        SelectLine(FindControl<ui::ListBox>(hosts, "Host names"), "host");
        // Leaves an edit pending on a host of the very zone that the save drops.
        Click(Control<QCheckBox>(hosts, "ftp"));
        sheet.pressApply();
        // Either outcome will do: no zone of that name, or one that is no longer a primary.
        ASSERT_TRUE(FindZone(".") == nullptr || FindZone(".")->kind != kZonePrimary);
        // -1 means that no entry is selected; the page must not move on to example.com by itself.
        EXPECT_EQ(domainChoice->currentSelection(), -1);
        EXPECT_EQ(Entries(domainChoice), QStringList{"example.com"});
        EXPECT_EQ(Lines(FindControl<ui::ListBox>(hosts, "Host names")), QStringList());

        ShowPage(sheet, kDefaultsPage);
        EXPECT_EQ(Entries(Combo(defaults, "Domain to modify :")), QStringList{"example.com"});
        QWidget* domains = ShowPage(sheet, kDomainsPage);
        EXPECT_EQ(Lines(FindControl<ui::ListBox>(domains, "Domain List")),
                  QStringList{"example.com\tMaster Database"});
    });
}

} // namespace
