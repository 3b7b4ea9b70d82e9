// The primary zones page: its list, adding a zone with or without records in
// its file, deleting one, and following the zones a save removes.
#include "expert_test_support.h"
#include "model/boot_file.h"
#include "model/record.h"
#include "model/zone.h"
#include "pages/expert/adv_options.h"
#include "pages/expert/adv_primary.h"
#include "panel/invocation_state.h"

#include <QPushButton>

namespace {

namespace fs = std::filesystem;
using namespace expert_testing;
using testing_support::ReadFile;
using testing_support::WriteFile;

class PrimaryPage : public ExpertPanel {
protected:
    // Pointers into the shown page, so they are good only inside the Run callback. They stay
    // usable when another page comes to the front, which FollowsTheZonesASaveRemovesAndAdds relies
    // on.
    struct Controls {
        ui::ListBox* list;
        QLineEdit* domain;
        QLineEdit* file;
        QAbstractButton* add;
        QAbstractButton* save;
        QAbstractButton* remove;
    };

    // The braces fill Controls in member order. Domain and file have the same type, as do the
    // three buttons, so a swapped line would compile and fail only in the tests.
    static Controls Find(ADV_Primary& page) {
        QGroupBox* group = Group(&page, "Primary");
        return {Named<ui::ListBox>(group, "Primary"),
                Named<QLineEdit>(group, "Domain Name"),
                Named<QLineEdit>(group, "File Name"),
                Button(group, "Add"),
                Button(group, "Save"),
                Button(group, "Delete")};
    }

    // Leaves the page as Add does: after a zone is taken, the fields are empty again and the
    // selection has to be made anew.
    static void AddZone(const Controls& controls, const QString& domain, const QString& file) {
        Type(controls.domain, domain);
        Type(controls.file, file);
        Click(controls.add);
    }

    // Compares the model's spelling exactly, so a zone typed as "Example.COM" is not found as
    // "example.com". Answers nullptr when there is none.
    static CZone* ZoneNamed(const std::string& domain) {
        for (int i = 0; i < g_pBootFile->zones.GetCount(); ++i) {
            if (ElementAt<CZone>(g_pBootFile->zones, i)->domain == domain)
                return ElementAt<CZone>(g_pBootFile->zones, i);
        }
        return nullptr;
    }

    // In the order Add, Save, Delete; the expected triples in the tests follow it.
    static std::vector<bool> Enabled(const Controls& controls) {
        return {controls.add->isEnabled(), controls.save->isEnabled(),
                controls.remove->isEnabled()};
    }

    // Three records, as $TTL is a directive and not a record. The server is ns.other.test, unlike
    // the ns1 name of the default records, so a test can tell which set a zone got.
    static constexpr const char* kRecordsZone = "$TTL 300\n"
                                                "@ IN SOA ns.other.test. root.other.test. 7 3600 "
                                                "600 86400 300\n"
                                                "@ IN NS ns.other.test.\n"
                                                "www IN A 10.0.0.7\n";
};

TEST_F(PrimaryPage, ANewZoneIsListedInLowerCaseAndGetsTheDefaultRecords) {
    WriteBoot("primary\texample.net\texample.net.db\n");
    Run([&](MyPropSheet& sheet) {
        const Controls controls = Find(Show<ADV_Primary>(sheet));
        EXPECT_EQ(Lines(controls.list), std::vector<std::string>{"example.net\texample.net.db"});
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{false, false, false}));
        // A domain alone is not enough for Add; the file name is needed too.
        Type(controls.domain, "Example.COM");
        EXPECT_FALSE(controls.add->isEnabled());
        Type(controls.file, "Example.db");
        EXPECT_TRUE(controls.add->isEnabled());
        Click(controls.add);

        // The list shows both names in lower case and in alphabetical order, so the new zone
        // stands above the one loaded earlier.
        EXPECT_EQ(Lines(controls.list), (std::vector<std::string>{"example.com\texample.db",
                                                                  "example.net\texample.net.db"}));
        EXPECT_TRUE(controls.domain->text().isEmpty());
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{false, false, false}));
        // Only the list is in lower case: the model, and later the boot file, keep the name as
        // typed.
        const CZone* zone = ZoneNamed("Example.COM");
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->kind, kZonePrimary);
        EXPECT_EQ(zone->fileName, "Example.db");
        // Nothing has written Example.db, so the zone gets an SOA and an NS record. The server
        // name is "ns1." before the domain in lower case, and the mailbox is "hostmaster." before
        // that; the owner keeps its capitals.
        ASSERT_EQ(zone->records.GetCount(), 2);
        const CRR* soa = ElementAt<CRR>(zone->records, 0);
        EXPECT_EQ(soa->recordType, kTypeSoa);
        EXPECT_EQ(soa->ownerName, "Example.COM");
        EXPECT_EQ(soa->data1, "ns1.example.com");
        EXPECT_EQ(soa->data2, "hostmaster.ns1.example.com");
        // In seconds: three hours, one hour, eight days and one day.
        EXPECT_EQ(std::vector<int>({soa->refresh, soa->retry, soa->expire, soa->minimum}),
                  std::vector<int>({10800, 3600, 691200, 86400}));
        const CRR* ns = ElementAt<CRR>(zone->records, 1);
        EXPECT_EQ(ns->recordType, kTypeNs);
        EXPECT_EQ(ns->data1, "ns1.example.com");
        EXPECT_TRUE(IsModified());
        sheet.pressApply();
    });
    EXPECT_NE(Boot().find("Primary\t\tExample.COM\t\tExample.db\n"), std::string::npos) << Boot();
    const std::string zoneFile = ReadFile(databaseFile("Example.db"));
    // The zone file writes the name with a closing dot, which makes it absolute; without it the
    // zone's own name would be appended on reading.
    EXPECT_NE(zoneFile.find("ns1.example.com."), std::string::npos) << zoneFile;
    EXPECT_EQ(ReloadRequests(), 1);
}

TEST_F(PrimaryPage, AZoneWhoseFileHoldsRecordsKeepsThem) {
    WriteBoot("");
    WriteFile(databaseFile("other.db"), kRecordsZone);
    Run([&](MyPropSheet& sheet) {
        AddZone(Find(Show<ADV_Primary>(sheet)), "other.test", "other.db");
        const CZone* zone = ZoneNamed("other.test");
        ASSERT_NE(zone, nullptr);
        // The file's own three records, and not the two defaults that a zone without a file would
        // get.
        ASSERT_EQ(zone->records.GetCount(), 3);
        EXPECT_EQ(ElementAt<CRR>(zone->records, 0)->data1, "ns.other.test");
    });
}

TEST_F(PrimaryPage, EditingASelectedZoneMakesASecondOne) {
    WriteBoot("primary\texample.net\texample.net.db\n");
    Run([&](MyPropSheet& sheet) {
        const Controls controls = Find(Show<ADV_Primary>(sheet));
        ClickLine(controls.list, 0);
        EXPECT_EQ(controls.domain->text(), "example.net");
        EXPECT_EQ(controls.file->text(), "example.net.db");
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{false, true, true}));
        controls.domain->setFocus();
        // Moves the cursor to the end without selecting, so the keys extend the name to
        // "example.net.x" and do not replace it.
        controls.domain->end(false);
        QTest::keyClicks(controls.domain, ".x");
        // Once the name is edited, the page offers only a new zone; the selected one can be
        // neither saved nor deleted.
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{true, false, false}));
        Click(controls.add);
        // The file field was left alone, so both zones now name example.net.db.
        EXPECT_EQ(Lines(controls.list),
                  (std::vector<std::string>{"example.net\texample.net.db",
                                            "example.net.x\texample.net.db"}));
        EXPECT_NE(ZoneNamed("example.net"), nullptr);

        // Save only ends the edit.
        ClickLine(controls.list, 0);
        Click(controls.save);
        EXPECT_EQ(controls.list->currentSelection(), -1);
        EXPECT_TRUE(controls.domain->text().isEmpty());
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{false, false, false}));
    });
}

TEST_F(PrimaryPage, DeletingAZoneKeepsItsFile) {
    WriteBoot("primary\texample.net\texample.net.db\nprimary\tother.test\tother.db\n");
    WriteFile(databaseFile("other.db"), kRecordsZone);
    Run([&](MyPropSheet& sheet) {
        const Controls controls = Find(Show<ADV_Primary>(sheet));
        // The row is found by its text because the list has an order of its own, which need not be
        // that of the boot file.
        ClickLine(controls.list, LineOf(controls.list, "other.test\tother.db"));
        Click(controls.remove);
        EXPECT_EQ(Lines(controls.list), std::vector<std::string>{"example.net\texample.net.db"});
        EXPECT_EQ(ZoneNamed("other.test"), nullptr);
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{false, false, false}));
        sheet.pressApply();
    });
    EXPECT_EQ(Boot().find("other.test"), std::string::npos) << Boot();
    // The whole file is compared, so deleting a zone may not even rewrite its records.
    EXPECT_EQ(ReadFile(databaseFile("other.db")), kRecordsZone);
}

// A save drops a primary zone for the root and adds the loopback zone; the
// page shows what the model then holds, applied from this page or another.
TEST_F(PrimaryPage, FollowsTheZonesASaveRemovesAndAdds) {
    // The first round applies from this page, the second with the options page in front, where the
    // list can only catch up when it is shown again.
    for (const bool fromOtherPage : {false, true}) {
        WriteBoot("primary\t.\troot.db\nprimary\texample.net\texample.net.db\n");
        WriteFile(databaseFile("root.db"), "");
        Run([&](MyPropSheet& sheet) {
            auto& page = Show<ADV_Primary>(sheet);
            const Controls controls = Find(page);
            ClickLine(controls.list, LineOf(controls.list, ".\troot.db"));
            ASSERT_EQ(controls.domain->text(), ".");
            AddZone(controls, "new.test", "new.db");
            // Adding the zone cleared the fields, so the root zone is selected once more. The save
            // then drops the very zone the selection and fields refer to, and they must not keep
            // pointing at it.
            ClickLine(controls.list, LineOf(controls.list, ".\troot.db"));
            if (fromOtherPage)
                Show<ADV_Options>(sheet);
            sheet.pressApply();
            EXPECT_FALSE(IsModified());
            Show<ADV_Primary>(sheet);
            // The root zone is gone and the loopback zone comes first, as digits sort before
            // letters.
            EXPECT_EQ(
                Lines(controls.list),
                (std::vector<std::string>{"0.0.127.in-addr.arpa\tnamed.local",
                                          "example.net\texample.net.db", "new.test\tnew.db"}));
            EXPECT_EQ(controls.list->currentSelection(), -1);
            EXPECT_TRUE(controls.domain->text().isEmpty());
            EXPECT_EQ(Enabled(controls), (std::vector<bool>{false, false, false}));
            ClickLine(controls.list, 0);
            Click(controls.remove);
            EXPECT_EQ(ZoneNamed("0.0.127.in-addr.arpa"), nullptr);
        });
    }
}

} // namespace
