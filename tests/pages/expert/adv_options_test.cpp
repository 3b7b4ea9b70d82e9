// The general options page: the directory browser, the two options, and the
// sort and bogus lists with their entry fields.
#include "expert_test_support.h"
#include "model/address.h"
#include "model/boot_file.h"
#include "pages/expert/adv_options.h"
#include "panel/invocation_state.h"
#include "platform/file_system.h"
#include "ui/combo_box.h"

#include <QCheckBox>
#include <QLabel>

namespace {

namespace fs = std::filesystem;
using namespace expert_testing;

// The sort and bogus lists behave alike; each row is one list.
struct AddressListCase {
    // Serves both as the title of the group box and as the label of the list box inside it; see
    // List().
    const char* group;
    const char* entry;
    // A pointer to member and not to a list, because each run has its own boot file, which
    // g_pBootFile leads to only while the panel is open.
    TList CBootFile::*model;
    const char* savedLine;
};

const AddressListCase kAddressLists[] = {
    {"Sort List", "Sort IP mask", &CBootFile::sortList, "SortList 10.1.0.0&255.255.0.0\n"},
    {"Bogus NS", "Bogus server IP address", &CBootFile::bogusNs, "BogusNS 10.1.0.0&255.255.0.0\n"},
};

class OptionsPage : public ExpertPanel {
protected:
    // The page lists what is on disk, so the directories must exist before it is shown. Creating
    // zones/old also creates zones, which gives the tests two levels to walk.
    OptionsPage() {
        fs::create_directories(databaseFile("zones/old"));
        fs::create_directories(databaseFile("backup"));
    }

    ui::ListBox* Directories(ADV_Options& page) const {
        return Named<ui::ListBox>(&page, "Directories");
    }
    // Lines are passed as the list shows them, in brackets: "[zones]" for a directory, "[..]" for
    // the parent.
    void Enter(ADV_Options& page, const QString& line) const {
        DoubleClickLine(Directories(page), LineOf(Directories(page), line));
    }
    // Types `text` into the list's entry field and presses its Add; answers the field.
    static QLineEdit* AddEntry(ADV_Options& page, const AddressListCase& list,
                               const QString& text) {
        QGroupBox* group = Group(&page, list.group);
        auto* entry = Named<QLineEdit>(group, list.entry);
        Type(entry, text);
        Click(Button(group, "Add"));
        return entry;
    }
    static ui::ListBox* List(ADV_Options& page, const AddressListCase& list) {
        return Named<ui::ListBox>(Group(&page, list.group), list.group);
    }
};

TEST_F(OptionsPage, BrowsesTheDatabaseDirectory) {
    WriteBoot("");
    Run([&](MyPropSheet& sheet) {
        auto& page = Show<ADV_Options>(sheet);
        auto* drives = Named<ui::ComboBox>(&page, "Drive");
        ASSERT_EQ(drives->count(), 1);
        EXPECT_EQ(drives->currentSelection(), 0);
        EXPECT_EQ(Lines(Directories(page)),
                  (std::vector<std::string>{"[..]", "[backup]", "[zones]"}));
        EXPECT_EQ(Named<QLabel>(&page, "Database Directory")->text().toStdString(), database());
        // Filling the drive and directory lists on opening must not count as a change.
        EXPECT_FALSE(IsModified());

        // Entering a directory moves the model's directory, the process's working directory and
        // the list together, and marks the model modified at once, before Apply.
        Enter(page, "[zones]");
        EXPECT_EQ(g_pBootFile->directory, databaseFile("zones"));
        EXPECT_EQ(platform::GetCurrentDirectory(), databaseFile("zones"));
        EXPECT_EQ(Lines(Directories(page)), (std::vector<std::string>{"[..]", "[old]"}));
        EXPECT_TRUE(IsModified());
        EXPECT_TRUE(sheet.button(ui::kSheetApply)->isEnabled());

        Enter(page, "[..]");
        EXPECT_EQ(g_pBootFile->directory, database());
        // Up to the top, which is "/" and has no parent line.
        while (g_pBootFile->directory != "/" && LineOf(Directories(page), "[..]") >= 0)
            Enter(page, "[..]");
        EXPECT_EQ(g_pBootFile->directory, "/");
        EXPECT_EQ(Directories(page)->findStringExact("[..]"), -1);
        // The first element of an absolute path is "/" itself, so the next one is the top
        // directory: "tmp" for "/tmp/x". Entering it from "/" must give "/tmp", without a doubled
        // slash.
        const std::string top = std::next(fs::path(database()).begin())->string();
        Enter(page, QString::fromStdString("[" + top + "]"));
        EXPECT_EQ(g_pBootFile->directory, "/" + top);

        sheet.pressApply();
        EXPECT_NE(Boot().find("Directory\t/" + top + "\n"), std::string::npos) << Boot();
    });
}

TEST_F(OptionsPage, ATrailingSeparatorIsNoLevelOfItsOwn) {
    // Cutting "zones/" at its last slash would leave "zones", the same directory again; one step
    // up has to reach the database directory.
    WriteBoot("", databaseFile("zones/"));
    Run([&](MyPropSheet& sheet) {
        auto& page = Show<ADV_Options>(sheet);
        Enter(page, "[..]");
        EXPECT_EQ(g_pBootFile->directory, database());
    });
}

TEST_F(OptionsPage, ChoosingTheDriveGoesToTheTop) {
    WriteBoot("");
    Run([&](MyPropSheet& sheet) {
        auto& page = Show<ADV_Options>(sheet);
        auto* drives = Named<ui::ComboBox>(&page, "Drive");
        ASSERT_EQ(drives->text(0), "[-/-]");
        // The only drive is already the current item, so setting the index would change nothing.
        // The popup is opened and its line clicked to make the choice the way a user does.
        drives->showPopup();
        QAbstractItemView* view = drives->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 0)).center());
        EXPECT_EQ(g_pBootFile->directory, "/");
        EXPECT_EQ(Named<QLabel>(&page, "Database Directory")->text(), "/");
        EXPECT_TRUE(IsModified());
    });
}

TEST_F(OptionsPage, OptionsAreCopiedIntoTheModelAndSaved) {
    // One option starts on and the other off, so the clicks test both directions: noRecursion goes
    // from 1 to 0 and fakeIQuery from 0 to 1.
    WriteBoot("options no-recursion\n");
    Run([&](MyPropSheet& sheet) {
        auto& page = Show<ADV_Options>(sheet);
        auto* noRecurse = Named<QCheckBox>(&page, "No Recurse");
        auto* fakeIQuery = Named<QCheckBox>(&page, "Fake IQuery");
        EXPECT_TRUE(noRecurse->isChecked());
        EXPECT_FALSE(fakeIQuery->isChecked());
        Click(noRecurse);
        Click(fakeIQuery);
        // The clicks reach the model directly; Apply only writes it out.
        EXPECT_EQ(g_pBootFile->noRecursion, 0);
        EXPECT_EQ(g_pBootFile->fakeIQuery, 1);
        sheet.pressApply();
    });
    EXPECT_NE(Boot().find("options fake-iquery\n"), std::string::npos) << Boot();
    EXPECT_EQ(Boot().find("no-recursion"), std::string::npos) << Boot();
}

TEST_F(OptionsPage, AnEntryWithAMaskShowsTheAddressAndKeepsBoth) {
    for (const AddressListCase& list : kAddressLists) {
        // Each list starts from a boot file without entries, so the counts below do not depend on
        // the row before.
        WriteBoot("");
        Run([&](MyPropSheet& sheet) {
            auto& page = Show<ADV_Options>(sheet);
            QLineEdit* entry = AddEntry(page, list, "10.1.0.0&255.255.0.0");
            EXPECT_EQ(Lines(List(page, list)), std::vector<std::string>{"10.1.0.0"});
            // Member access binds tighter than `.*`, so list.model is read first and then applied
            // to the boot file.
            const TList& model = (*g_pBootFile).*list.model;
            ASSERT_EQ(model.GetCount(), 1);
            // The part before "&" is the address and the part after it the mask. The list line
            // shows only the address, so the mask has to be read from the model.
            EXPECT_EQ(ElementAt<Address>(model, 0)->GetText(), "10.1.0.0");
            EXPECT_EQ(ElementAt<Address>(model, 0)->GetMaskText(), "255.255.0.0");
            EXPECT_TRUE(entry->text().isEmpty());
            EXPECT_TRUE(IsModified());
            sheet.pressApply();
        });
        EXPECT_NE(Boot().find(list.savedLine), std::string::npos) << list.group << "\n" << Boot();
    }
}

TEST_F(OptionsPage, AnInvalidAddressIsReportedAndKeptForCorrection) {
    for (const AddressListCase& list : kAddressLists) {
        WriteBoot("");
        Run([&](MyPropSheet& sheet) {
            auto& page = Show<ADV_Options>(sheet);
            // The last part, 300, is above the 255 that one byte of an address can hold.
            QLineEdit* entry = AddEntry(page, list, "10.1.1.300");
            EXPECT_EQ(boxes_.lastText(), "\"10.1.1.300\" is not a valid TCP/IP address !");
            EXPECT_EQ(entry->text(), "10.1.1.300");
            EXPECT_EQ(List(page, list)->count(), 0);
            EXPECT_EQ(((*g_pBootFile).*list.model).GetCount(), 0);
            EXPECT_FALSE(IsModified());

            // The correction is typed into the same field and replaces the rejected text; the
            // count of one shows that the first try left nothing behind.
            AddEntry(page, list, "10.1.1.30");
            EXPECT_EQ(((*g_pBootFile).*list.model).GetCount(), 1);
        });
    }
}

TEST_F(OptionsPage, SelectingALineOffersDeleteUntilTheEntryIsEdited) {
    WriteBoot("sortlist 10.0.0.0 192.168.0.0\nbogusns 10.9.9.9\n");
    Run([&](MyPropSheet& sheet) {
        auto& page = Show<ADV_Options>(sheet);
        QGroupBox* group = Group(&page, "Sort List");
        auto* list = Named<ui::ListBox>(group, "Sort List");
        auto* entry = Named<QLineEdit>(group, "Sort IP mask");
        QAbstractButton* add = Button(group, "Add");
        QAbstractButton* remove = Button(group, "Delete");
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"10.0.0.0", "192.168.0.0"}));
        EXPECT_FALSE(add->isEnabled());
        EXPECT_FALSE(remove->isEnabled());

        // Selecting copies the line into the entry field. That change of text must not pass for an
        // edit, or Add would be offered for an address already listed.
        ClickLine(list, 1);
        EXPECT_EQ(entry->text(), "192.168.0.0");
        EXPECT_FALSE(add->isEnabled());
        EXPECT_TRUE(remove->isEnabled());
        // Leaves "192.168.0.", which is no full address, and Add is offered all the same: the
        // address is checked when Add is pressed, not while typing.
        QTest::keyClick(entry, Qt::Key_Backspace);
        EXPECT_TRUE(add->isEnabled());
        EXPECT_FALSE(remove->isEnabled());
        // Emptying the field ends the edit and drops the selection, so neither button has anything
        // to act on.
        Type(entry, "");
        EXPECT_FALSE(add->isEnabled());
        EXPECT_EQ(list->currentSelection(), -1);

        ClickLine(list, 0);
        Click(remove);
        // The line and the model entry must go together, since lines and entries are matched when
        // the next one is picked.
        EXPECT_EQ(Lines(list), std::vector<std::string>{"192.168.0.0"});
        ASSERT_EQ(g_pBootFile->sortList.GetCount(), 1);
        EXPECT_EQ(ElementAt<Address>(g_pBootFile->sortList, 0)->GetText(), "192.168.0.0");
        EXPECT_TRUE(entry->text().isEmpty());
        EXPECT_FALSE(remove->isEnabled());
        sheet.pressApply();
    });
    EXPECT_NE(Boot().find("SortList 192.168.0.0&255.255.255.0\n"), std::string::npos) << Boot();
    EXPECT_NE(Boot().find("BogusNS 10.9.9.9&255.255.255.255\n"), std::string::npos) << Boot();
}

TEST_F(OptionsPage, ApplyWithoutAChangeSavesNothing) {
    WriteBoot("options no-recursion\n");
    const std::string before = Boot();
    Run([&](MyPropSheet& sheet) {
        // Showing the page fills its controls from the model; if that counted as a change, Apply
        // would rewrite the file and ask for a reload.
        Show<ADV_Options>(sheet);
        sheet.pressApply();
    });
    EXPECT_EQ(Boot(), before);
    EXPECT_EQ(ReloadRequests(), 0);
}

} // namespace
