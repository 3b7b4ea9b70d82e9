// The secondary zones page: masters in field order, the invalid-address
// message, Save into the selected zone, Add beside it, Delete.
#include "expert_test_support.h"
#include "model/boot_file.h"
#include "model/zone.h"
#include "pages/expert/adv_secondary.h"
#include "panel/invocation_state.h"

namespace {

using namespace expert_testing;

class SecondaryPage : public ExpertPanel {
protected:
    // The page has fields for two masters only, while a zone may hold more; the tests with a third
    // one check that it is not lost.
    struct Controls {
        ui::ListBox* list;
        QLineEdit* domain;
        QLineEdit* first;
        QLineEdit* second;
        QLineEdit* file;
        QAbstractButton* add;
        QAbstractButton* save;
        QAbstractButton* remove;
    };

    // The fields are looked up by names such as "firstMaster". The braces fill Controls in member
    // order, and four neighbours share one type, so a swapped line would still compile.
    static Controls Find(ADV_Secondary& page) {
        QGroupBox* group = Group(&page, "Secondary");
        return {Named<ui::ListBox>(group, "Secondary"),
                Named<QLineEdit>(group, "domainName"),
                Named<QLineEdit>(group, "firstMaster"),
                Named<QLineEdit>(group, "secondMaster"),
                Named<QLineEdit>(group, "backupFile"),
                Button(group, "Add"),
                Button(group, "Save"),
                Button(group, "Delete")};
    }

    // Replaces the text of all four fields, so an empty string clears what an earlier call left
    // there. It presses no button.
    static void Fill(const Controls& controls, const char* domain, const char* first,
                     const char* second, const char* file) {
        Type(controls.domain, domain);
        Type(controls.first, first);
        Type(controls.second, second);
        Type(controls.file, file);
    }

    static std::vector<bool> Enabled(const Controls& controls) {
        return {controls.add->isEnabled(), controls.save->isEnabled(),
                controls.remove->isEnabled()};
    }

    static std::vector<std::string> Masters(const CZone& zone) {
        std::vector<std::string> masters;
        for (int i = 0; i < zone.masters.GetCount(); ++i)
            masters.push_back(ElementAt<Address>(zone.masters, i)->GetText());
        return masters;
    }

    // The index counts secondary zones in model order and skips other kinds: with a primary zone
    // and two secondary ones, index 1 is the third zone. `seen` grows only for secondary zones, as
    // the kind is tested first. Past the last one the answer is nullptr, which SecondaryCount
    // depends on.
    static const CZone* Secondary(int index) {
        int seen = 0;
        for (int i = 0; i < g_pBootFile->zones.GetCount(); ++i) {
            const CZone* zone = ElementAt<CZone>(g_pBootFile->zones, i);
            if (zone->kind == kZoneSecondary && seen++ == index)
                return zone;
        }
        return nullptr;
    }

    // Asks for one index after another until none is left: with two zones, 0 and 1 are found, 2 is
    // not, and the answer is 2.
    static int SecondaryCount() {
        int count = 0;
        while (Secondary(count) != nullptr)
            ++count;
        return count;
    }
};

TEST_F(SecondaryPage, MastersFollowTheFieldOrder) {
    struct MastersCase {
        const char* first;
        const char* second;
        std::vector<std::string> masters;
        const char* line;
    };
    const MastersCase cases[] = {
        {"10.0.0.9", "10.0.0.1", {"10.0.0.9", "10.0.0.1"}, "zone.test\t10.0.0.9\t10.0.0.1\tz.bak"},
        {"", "10.0.0.2", {"10.0.0.2"}, "zone.test\t10.0.0.2\t\tz.bak"},
        {"10.0.0.3", "", {"10.0.0.3"}, "zone.test\t10.0.0.3\t\tz.bak"},
    };
    for (const MastersCase& c : cases) {
        WriteBoot("");
        Run([&](MyPropSheet& sheet) {
            const Controls controls = Find(Show<ADV_Secondary>(sheet));
            Fill(controls, "zone.test", c.first, c.second, "z.bak");
            // One master is enough for Add, whichever field it stands in.
            EXPECT_EQ(Enabled(controls), (std::vector<bool>{true, false, false}));
            Click(controls.add);
            EXPECT_EQ(Lines(controls.list), std::vector<std::string>{c.line});
            ASSERT_EQ(SecondaryCount(), 1);
            EXPECT_EQ(Masters(*Secondary(0)), c.masters);
            EXPECT_EQ(Secondary(0)->fileName, "z.bak");
            EXPECT_TRUE(controls.domain->text().isEmpty());
            EXPECT_TRUE(IsModified());
        });
    }
}

TEST_F(SecondaryPage, AnIncompleteEntryOffersNothing) {
    WriteBoot("");
    Run([&](MyPropSheet& sheet) {
        const Controls controls = Find(Show<ADV_Secondary>(sheet));
        // Either the masters or the domain are missing here, and each gap alone must keep Add off.
        Fill(controls, "zone.test", "", "", "z.bak");
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{false, false, false}));
        Fill(controls, "", "10.0.0.1", "", "z.bak");
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{false, false, false}));
    });
}

TEST_F(SecondaryPage, AnInvalidMasterStopsTheAddWithTheMessage) {
    // Gives the list and the model a known content, so an entry that slipped in after a rejected
    // Add would show in both.
    WriteBoot("secondary\tkept.test\t10.0.0.1\tkept.bak\n");
    Run([&](MyPropSheet& sheet) {
        const Controls controls = Find(Show<ADV_Secondary>(sheet));
        // "10.0.0.2;" passes the address rules, but in named.boot its ";" would
        // take the backup file into a comment.
        for (const auto& [inFirst, bad] :
             {std::pair{true, "10.1.1.300"}, std::pair{false, "10.1.1.300"},
              std::pair{false, "10.0.0.2;"}}) {
            // With the bad address in the second field the first one is valid, so both have to be
            // checked before a zone is made.
            Fill(controls, "zone.test", inFirst ? bad : "10.0.0.1", inFirst ? "" : bad, "z.bak");
            Click(controls.add);
            EXPECT_EQ(boxes_.lastText(),
                      "\"" + std::string(bad) + "\" is not a valid TCP/IP address !");
            EXPECT_EQ(Lines(controls.list),
                      std::vector<std::string>{"kept.test\t10.0.0.1\t\tkept.bak"});
            EXPECT_EQ(SecondaryCount(), 1);
            // The typed text stays in the fields so that it can be corrected.
            EXPECT_EQ((inFirst ? controls.first : controls.second)->text().toStdString(), bad);
            EXPECT_EQ(controls.domain->text(), "zone.test");
        }
        // Stands after the loop, so none of the three refused entries may have marked the model.
        EXPECT_FALSE(IsModified());
    });
}

TEST_F(SecondaryPage, SaveStoresTheFieldsIntoTheSelectedZone) {
    // Three masters in the file, two in the fields: the third is out of the user's sight and has
    // to survive a Save.
    WriteBoot("secondary\told.test\t10.0.0.1 10.0.0.2 10.0.0.3\told.bak\n");
    Run([&](MyPropSheet& sheet) {
        const Controls controls = Find(Show<ADV_Secondary>(sheet));
        ClickLine(controls.list, 0);
        EXPECT_EQ(controls.domain->text(), "old.test");
        EXPECT_EQ(controls.first->text(), "10.0.0.1");
        EXPECT_EQ(controls.second->text(), "10.0.0.2");
        EXPECT_EQ(controls.file->text(), "old.bak");
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{false, true, true}));

        Type(controls.domain, "new.test");
        // Unlike on the primary page, an edited entry can still be saved into the selected zone,
        // so Save stays on beside Add; only Delete goes off.
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{true, true, false}));
        Type(controls.first, "10.0.0.9");
        Type(controls.second, "");
        Type(controls.file, "new.bak");
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{true, true, false}));
        Click(controls.save);

        ASSERT_EQ(SecondaryCount(), 1);
        EXPECT_EQ(Secondary(0)->domain, "new.test");
        EXPECT_EQ(Secondary(0)->fileName, "new.bak");
        EXPECT_EQ(Masters(*Secondary(0)), (std::vector<std::string>{"10.0.0.9", "10.0.0.3"}));
        EXPECT_EQ(Lines(controls.list),
                  std::vector<std::string>{"new.test\t10.0.0.9\t10.0.0.3\tnew.bak"});
        EXPECT_EQ(controls.list->currentSelection(), -1);
        EXPECT_TRUE(controls.domain->text().isEmpty());
        EXPECT_EQ(Enabled(controls), (std::vector<bool>{false, false, false}));
        EXPECT_TRUE(IsModified());
        sheet.pressApply();
    });
    // The saved line puts a space after every master, the last one included, before the tab and
    // the file name.
    EXPECT_NE(Boot().find("Secondary\tnew.test\t\t10.0.0.9 10.0.0.3 \tnew.bak\n"),
              std::string::npos)
        << Boot();
}

TEST_F(SecondaryPage, SaveWithAnInvalidMasterChangesNothing) {
    WriteBoot("secondary\told.test\t10.0.0.1 10.0.0.2\told.bak\n");
    Run([&](MyPropSheet& sheet) {
        const Controls controls = Find(Show<ADV_Secondary>(sheet));
        ClickLine(controls.list, 0);
        Type(controls.domain, "new.test");
        // The domain is changed as well, to show that the masters are checked before anything is
        // stored; otherwise the zone would be renamed and keep its old masters.
        Type(controls.second, "10.0.0.x");
        Click(controls.save);
        EXPECT_EQ(boxes_.lastText(), "\"10.0.0.x\" is not a valid TCP/IP address !");
        EXPECT_EQ(Secondary(0)->domain, "old.test");
        EXPECT_EQ(Masters(*Secondary(0)), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
        EXPECT_EQ(controls.domain->text(), "new.test");
        EXPECT_FALSE(IsModified());

        // The refused Save kept the selection, so correcting the one field and pressing Save again
        // still stores into the same zone.
        Type(controls.second, "10.0.0.4");
        Click(controls.save);
        EXPECT_EQ(Masters(*Secondary(0)), (std::vector<std::string>{"10.0.0.1", "10.0.0.4"}));
    });
}

TEST_F(SecondaryPage, AddBesideASelectedZoneMakesANewOne) {
    WriteBoot("secondary\told.test\t10.0.0.1 10.0.0.2 10.0.0.3\told.bak\n");
    Run([&](MyPropSheet& sheet) {
        const Controls controls = Find(Show<ADV_Secondary>(sheet));
        ClickLine(controls.list, 0);
        Type(controls.domain, "new.test");
        Click(controls.add);
        ASSERT_EQ(SecondaryCount(), 2);
        // The new zone stands before the selected one in the model, so an added zone is not simply
        // put at the end.
        EXPECT_EQ(Secondary(0)->domain, "new.test");
        EXPECT_EQ(Secondary(1)->domain, "old.test");
        // The selected zone keeps all three masters. The list has columns for two, so only the
        // model can show that the third is still there.
        EXPECT_EQ(Masters(*Secondary(1)),
                  (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
        EXPECT_EQ(Lines(controls.list),
                  (std::vector<std::string>{"new.test\t10.0.0.1\t10.0.0.2\told.bak",
                                            "old.test\t10.0.0.1\t10.0.0.2\told.bak"}));
    });
}

TEST_F(SecondaryPage, ADeletedZoneIsNotWritten) {
    WriteBoot("secondary\ta.test\t10.0.0.1\ta.bak\nsecondary\tb.test\t10.0.0.2\tb.bak\n");
    Run([&](MyPropSheet& sheet) {
        const Controls controls = Find(Show<ADV_Secondary>(sheet));
        // With one master the second column is empty, so the text to look for has two tabs before
        // the file name.
        ClickLine(controls.list, LineOf(controls.list, "a.test\t10.0.0.1\t\ta.bak"));
        Click(controls.remove);
        EXPECT_EQ(Lines(controls.list), std::vector<std::string>{"b.test\t10.0.0.2\t\tb.bak"});
        EXPECT_EQ(SecondaryCount(), 1);
        sheet.pressApply();
    });
    // Searches the whole boot file for the bare name, so the deleted zone may be left in no line
    // of it.
    EXPECT_EQ(Boot().find("a.test"), std::string::npos) << Boot();
    EXPECT_NE(Boot().find("b.test"), std::string::npos) << Boot();
}

} // namespace
