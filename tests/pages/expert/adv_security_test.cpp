// The security page: the two flags, the transfer networks, the forwarders
// and the domains that are not forwarded.
#include "expert_test_support.h"
#include "model/address.h"
#include "model/boot_file.h"
#include "pages/expert/adv_security.h"
#include "panel/invocation_state.h"

#include <QCheckBox>

namespace {

using namespace expert_testing;

// One string finds the group box by its title and, inside it, both the entry field and the list by
// name, so a group used with these helpers must carry the same text in all three places.
class SecurityPage : public ExpertPanel {
protected:
    // Types an entry into a group's field and presses its Add.
    static void AddEntry(ADV_Security& page, const QString& group, const QString& text) {
        QGroupBox* box = Group(&page, group);
        Type(Named<QLineEdit>(box, group), text);
        Click(Button(box, "Add"));
    }
    static ui::ListBox* List(ADV_Security& page, const QString& group) {
        return Named<ui::ListBox>(Group(&page, group), group);
    }
};

// Each case runs the panel twice. The first run adds the network and applies it; the second builds
// its list from the saved named.boot, which is where the stored form shows.
TEST_F(SecurityPage, TransferNetworksShowAsTypedThenAsStored) {
    struct NetworkCase {
        const char* typed;
        const char* reopened; // as the next panel shows the saved network
        const char* selected; // what selecting the new line puts into the entry
    };
    const NetworkCase cases[] = {
        {"10.0.0.0&255.0.0.0", "10.0.0.0&255.0.0.0", "10.0.0.0&255.0.0.0"},
        {"192.168.1.0", "192.168.1.0&255.255.255.0", "192.168.1.0"},
    };
    for (const NetworkCase& c : cases) {
        WriteBoot("");
        Run([&](MyPropSheet& sheet) {
            auto& page = Show<ADV_Security>(sheet);
            AddEntry(page, "XFRNets", c.typed);
            EXPECT_EQ(Lines(List(page, "XFRNets")), std::vector<std::string>{c.typed});
            ClickLine(List(page, "XFRNets"), 0);
            EXPECT_EQ(Named<QLineEdit>(Group(&page, "XFRNets"), "XFRNets")->text().toStdString(),
                      c.selected);
            sheet.pressApply();
        });
        Run([&](MyPropSheet& sheet) {
            auto& page = Show<ADV_Security>(sheet);
            EXPECT_EQ(Lines(List(page, "XFRNets")), std::vector<std::string>{c.reopened})
                << c.typed << "\n"
                << Boot();
        });
    }
}

TEST_F(SecurityPage, AnInvalidForwarderOrNetworkIsReportedAndKept) {
    WriteBoot("forwarders 10.0.0.1\n");
    Run([&](MyPropSheet& sheet) {
        auto& page = Show<ADV_Security>(sheet);
        for (const char* group : {"Forwarders", "XFRNets"}) {
            // An octet above 255, a mask that is not an address, and a stray character after a
            // complete address.
            for (const QString entry : {"10.0.0.256", "172.16.0.0&junk", "10.0.0.9;"}) {
                AddEntry(page, group, entry);
                // The message quotes the entry, and neighbouring entries differ, so a message left
                // from the previous attempt cannot satisfy this check.
                EXPECT_EQ(boxes_.lastText(),
                          "\"" + entry.toStdString() + "\" is not a valid TCP/IP address !");
                EXPECT_EQ(Named<QLineEdit>(Group(&page, group), group)->text(), entry);
            }
        }
        EXPECT_EQ(Lines(List(page, "Forwarders")), std::vector<std::string>{"10.0.0.1"});
        EXPECT_EQ(g_pBootFile->forwarders.GetCount(), 1);
        EXPECT_EQ(g_pBootFile->xfrNets.GetCount(), 0);
        // A refused entry must not count as a change.
        EXPECT_FALSE(IsModified());
    });
}

TEST_F(SecurityPage, ForwardersAndFlagsAreSaved) {
    WriteBoot("forwarders 10.0.0.1\n");
    Run([&](MyPropSheet& sheet) {
        auto& page = Show<ADV_Security>(sheet);
        AddEntry(page, "Forwarders", "10.0.0.2");
        Click(Named<QCheckBox>(&page, "Slave Only"));
        Click(Named<QCheckBox>(&page, "Query Log"));
        // The clicks reach the model at once; named.boot is compared after Apply.
        EXPECT_EQ(g_pBootFile->forwardOnly, 1);
        EXPECT_EQ(g_pBootFile->queryLog, 1);
        // Stops the steps here if the second forwarder is absent, since the next line reads index
        // 1.
        ASSERT_EQ(g_pBootFile->forwarders.GetCount(), 2);
        EXPECT_EQ(ElementAt<Address>(g_pBootFile->forwarders, 1)->GetText(), "10.0.0.2");
        sheet.pressApply();
    });
    // The written order is fixed by the writer, not by the clicks: Slave Only was clicked first,
    // yet query-log comes first.
    EXPECT_NE(Boot().find("options query-log forward-only\n"), std::string::npos) << Boot();
    EXPECT_NE(Boot().find("Forwarders 10.0.0.1 10.0.0.2\n"), std::string::npos) << Boot();
}

TEST_F(SecurityPage, ADeletedNoForwardDomainIsNoLongerWritten) {
    WriteBoot("noforward a.example b.example\n");
    Run([&](MyPropSheet& sheet) {
        auto& page = Show<ADV_Security>(sheet);
        ui::ListBox* list = List(page, "No Forward");
        ClickLine(list, LineOf(list, "a.example"));
        Click(Button(Group(&page, "No Forward"), "Delete"));
        EXPECT_EQ(Lines(list), std::vector<std::string>{"b.example"});
        ASSERT_EQ(g_pBootFile->noForward.GetCount(), 1);
        // Added after the deletion, so the saved line must hold the survivor first and the new
        // domain second.
        AddEntry(page, "No Forward", "c.example");
        sheet.pressApply();
    });
    EXPECT_NE(Boot().find("NoForward b.example c.example\n"), std::string::npos) << Boot();
}

} // namespace
