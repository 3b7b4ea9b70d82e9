/*
 * Drives the expert record page through real clicks and keystrokes and checks what the list, the
 * panels, the model in memory and the zone files on disk then hold. The fixture copies a demo
 * database, replaces one zone with its own text, loads a boot file model and opens a property
 * sheet with the page on it. A test usually chooses a zone, clicks a line or composes a record,
 * presses Add, Save or Delete, and compares. Edits reach the files only on Apply, so tests that
 * read a file call pressApply() first. The page works on the model through g_pBootFile, so the
 * model must exist before the sheet and outlive it.
 */
#include "model/boot_file.h"
#include "model/zone.h"
#include "pages/expert/adv_rr.h"
#include "pages/expert/record_list_box.h"
#include "pages/expert/record_panel.h"
#include "panel/invocation_state.h"
#include "panel/panel_app.h"
#include "panel_test_support.h"
#include "test_support.h"
#include "ui/combo_box.h"
#include "ui/message_box.h"
#include "user_input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace
// beside QString; inside the unnamed namespace below it would not be found. It makes a failed
// comparison print readable quoted text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using testing_support::Choose;
using testing_support::Installed;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::ServiceRoot;
using testing_support::Type;
using testing_support::WriteFile;

// A zone with the cases the page must list and edit right.
const char* const kFixtureZone = "@\tIN\tSOA\tns1.example.net. hostmaster.example.net. (\n"
                                 "\t\t2026010101 10800 3600 691200 86400 )\n"
                                 "\tIN\tNS\tns1.example.net.\n"
                                 "afs\tIN\tAFSDB\t2 db.example.net.\n"
                                 "box\tIN\tHINFO\tSUN-3 UNIX\n"
                                 "\tIN\tA\t10.0.0.5\n"
                                 "odd\tIN\tHINFO\tMyBox UNIX\n"
                                 "slow\t600\tIN\tA\t10.0.0.6\n"
                                 "usual\t86400\tIN\tA\t10.0.0.7\n"
                                 "plain\tIN\tA\t10.0.0.8\n";

// Tries the three kinds of input in turn. The last cast is not checked, so control must be a line
// edit, a plain text edit or a combo box, and not null.
QString ShownText(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* multi = qobject_cast<QPlainTextEdit*>(control))
        return multi->toPlainText();
    return qobject_cast<QComboBox*>(control)->currentText();
}

// Holds one loaded database and one open sheet for each test. The helpers act on the page through
// its widgets, while PrimaryZone() looks past it into the model, so a test can compare the two.
class RecordsPage : public ::testing::Test {
protected:
    // The zone file is replaced before Open(), since the model reads the files when it loads.
    void SetUp() override {
        root.copyDemoDatabase();
        WriteFile(etc("example.net.db"), kFixtureZone);
        Open();
    }
    void TearDown() override { Close(); }

    std::string etc(const std::string& name) const {
        return root.root() + "/system32/drivers/etc/" + name;
    }

    // A failed load returns from here only, not from the test that called it, and then leaves rr
    // and sheet as they were.
    void Open() {
        model = std::make_unique<CBootFile>();
        ASSERT_TRUE(model->LoadDefault());
        // Set before the page is built, so the page finds a database from the start.
        g_pBootFile = model.get();
        // Clears the flag so that a later IsModified() reports only what the test itself changed.
        SetModified(false);
        sheet = std::make_unique<MyPropSheet>(QStringLiteral("Corvane Database (Advanced Mode)"));
        auto page = std::make_unique<ADV_rr>();
        // The sheet takes ownership on the next line, so the plain pointer is kept now for the
        // helpers. It is valid until Close().
        rr = page.get();
        sheet->addPage(std::move(page));
        // A second page gives tests somewhere to go, so that they can leave the record page and
        // come back to it.
        sheet->addPage(std::make_unique<ui::PropertyPage>(QStringLiteral("Other")));
        sheet->resize(600, 700);
        sheet->show();
    }
    // The sheet goes first because its page points to zones and records of the model. After this
    // rr dangles until Open() sets it again.
    void Close() {
        sheet.reset();
        g_pBootFile = nullptr;
        model.reset();
    }
    // Throws away everything in memory, so what a test sees afterwards can only have come from the
    // files.
    void Reopen() {
        Close();
        Open();
    }

    // The names in the drop-down are in upper case, as "EXAMPLE.NET", while PrimaryZone() wants
    // the model's spelling, "example.net".
    void ChooseZone(const QString& name) { Choose(rr->zoneSelector(), name); }
    void ChooseType(const QString& label) { Choose(rr->commonPanel()->typeList(), label); }
    void ChooseClass(const QString& label) { Choose(rr->commonPanel()->classList(), label); }

    RecordListBox* list() const { return rr->recordList(); }
    QStringList lines() const {
        QStringList all;
        for (int i = 0; i < list()->count(); ++i)
            all << list()->text(i);
        return all;
    }
    // Finds the first line with this prefix. Only the first record of an owner shows its name, the
    // others start with a tab, so for "box" this is the top line of that owner. The prefix "afs"
    // also fits "afs2", which is why the order of the list matters. Gives -1 if no line fits,
    // which ClickLine() turns into a failure.
    int LineOf(const QString& start) const {
        for (int i = 0; i < list()->count(); ++i) {
            if (list()->text(i).startsWith(start))
                return i;
        }
        return -1;
    }
    void ClickLine(int row) {
        ASSERT_GE(row, 0);
        const QModelIndex index = list()->model()->index(row, 0);
        // A line outside the visible part has no point in the viewport to click, so it is scrolled
        // into view before its rectangle is asked for.
        list()->scrollTo(index);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(index).center());
        // Confirms that the click selected this very line, as the steps that follow edit the
        // selected record.
        ASSERT_EQ(list()->currentSelection(), row);
    }
    // Null while no type panel is shown, so a caller that cast or read the result needs a type
    // chosen or a line clicked before.
    QWidget* Field(BufferItem item) const {
        return rr->typePanel() ? rr->typePanel()->control(item) : nullptr;
    }
    QWidget* CommonField(BufferItem item) const { return rr->commonPanel()->control(item); }
    // The kind is compared too, so a zone of another kind with the same domain is passed over. The
    // pointer belongs to the model and ends with it.
    CZone* PrimaryZone(const std::string& domain) const {
        for (int i = 0; i < model->zones.GetCount(); ++i) {
            auto* zone = ElementAt<CZone>(model->zones, i);
            if (zone->kind == kZonePrimary && zone->domain == domain)
                return zone;
        }
        return nullptr;
    }
    // Composes a record in the common panel and the type panel and adds it.
    void Compose(const QString& name, const QString& type, const QString& cls = "IN") {
        // Only type, class and name are set here. The caller fills in the fields of the type
        // panel, which exists once the type is chosen, and clicks Add itself.
        ChooseType(type);
        ChooseClass(cls);
        Type(CommonField(BufferItem::Name), name);
    }

    // Declared first and so destroyed last, after the model and the sheet that use its files.
    ServiceRoot root;
    // Collects the texts of message boxes, which the tests read with lastText() and messages().
    ui::MessageBoxRecorder boxes;
    std::unique_ptr<CBootFile> model;
    std::unique_ptr<MyPropSheet> sheet;
    // Borrowed from the sheet, which owns the page.
    ADV_rr* rr = nullptr;
};

TEST_F(RecordsPage, TheSelectorIsEmptyUntilOpenedThenListsPrimaryZonesInUpperCaseSorted) {
    EXPECT_EQ(PanelApp().m_nHelpContext, 32000u);
    EXPECT_EQ(rr->zoneSelector()->count(), 0);
    // Opening the drop-down is what fills it, so the count is 0 before and the entries are read
    // while it is open.
    rr->zoneSelector()->showPopup();
    QStringList entries;
    for (int i = 0; i < rr->zoneSelector()->count(); ++i)
        entries << rr->zoneSelector()->itemText(i);
    rr->zoneSelector()->hidePopup();
    EXPECT_EQ(entries, (QStringList{"0.0.127.IN-ADDR.ARPA", "10.168.192.IN-ADDR.ARPA",
                                    "EXAMPLE.COM", "EXAMPLE.NET"}));
}

TEST_F(RecordsPage, ChoosingAZoneListsItsRecordsWithTheApexAndRepeatedOwners) {
    ChooseZone("EXAMPLE.NET");
    EXPECT_FALSE(rr->commonPanel()->control(BufferItem::Name)->isEnabled() &&
                 !rr->commonPanel()->isEnabled());
    // The list is not in file order. The apex comes first as "@", its NS record leaves the owner
    // blank, and the rest go by name, so "plain" comes before "slow". For "box" the A record
    // precedes HINFO although the file has them the other way round. The TTL of "usual" is 86400,
    // equal to the SOA minimum, and so is left blank, while the 600 of "slow" is shown. Names lose
    // their final dot.
    EXPECT_EQ(lines(), (QStringList{
                           "@\t\tin\tsoa\tns1.example.net\thostmaster.example.net",
                           "\t\tin\tns\tns1.example.net",
                           "afs\t\tin\tafsdb\t2\tdb.example.net",
                           "box\t\tin\ta\t10.0.0.5",
                           "\t\tin\thinfo\tSUN-3\tUNIX",
                           "odd\t\tin\thinfo\tMyBox\tUNIX",
                           "plain\t\tin\ta\t10.0.0.8",
                           "slow\t600\tin\ta\t10.0.0.6",
                           "usual\t\tin\ta\t10.0.0.7",
                       }));
    EXPECT_TRUE(rr->commonPanel()->isEnabled());
    // With a zone chosen but no record selected and no type picked, there is nothing to add, save
    // or delete.
    for (QPushButton* button : {rr->addButton(), rr->saveButton(), rr->deleteButton()})
        EXPECT_FALSE(button->isEnabled());
}

TEST_F(RecordsPage, TheOwnerColumnFollowsAddAndDelete) {
    ChooseZone("EXAMPLE.NET");
    Compose("box", "A");
    Type(Field(BufferItem::Address), "10.0.0.9");
    QTest::mouseClick(rr->addButton(), Qt::LeftButton);
    // It goes before the A record of the same owner, which loses its owner.
    const int box = LineOf("box");
    EXPECT_EQ(list()->text(box), "box\t\tin\ta\t10.0.0.9");
    EXPECT_EQ(list()->text(box + 1), "\t\tin\ta\t10.0.0.5");
    EXPECT_EQ(list()->text(box + 2), "\t\tin\thinfo\tSUN-3\tUNIX");
    EXPECT_TRUE(IsModified());

    // Deleting the first line of box makes the next one show the owner again.
    ClickLine(box);
    QTest::mouseClick(rr->deleteButton(), Qt::LeftButton);
    // Deleting leaves no line selected, so a second click on Delete cannot take the next record.
    EXPECT_EQ(list()->currentSelection(), -1);
    EXPECT_EQ(list()->text(box), "box\t\tin\ta\t10.0.0.5");
    EXPECT_EQ(list()->text(box + 1), "\t\tin\thinfo\tSUN-3\tUNIX");
    // One line for each record of the model, so the deletion took place in both.
    EXPECT_EQ(list()->count(), PrimaryZone("example.net")->records.GetCount());
}

TEST_F(RecordsPage, TheApexRecordShowsAnEmptyNameAndItsSoaFieldsAndSavesThem) {
    ChooseZone("EXAMPLE.NET");
    ClickLine(0);
    EXPECT_EQ(rr->typePanel()->objectName(), "CSoaRecordPanel");
    EXPECT_EQ(ShownText(CommonField(BufferItem::Name)), "");
    // For the SOA record the name, type, class and TTL cannot be changed; only the fields of its
    // own panel can.
    EXPECT_FALSE(rr->commonPanel()->isEnabled());
    const std::vector<std::pair<BufferItem, QString>> shown{
        {BufferItem::Serial, "2026010101"}, {BufferItem::Refresh, "10800"},
        {BufferItem::Retry, "3600"},        {BufferItem::Expire, "691200"},
        {BufferItem::Minimum, "86400"},     {BufferItem::Data1, "ns1.example.net"}};
    for (const auto& [item, text] : shown)
        EXPECT_EQ(ShownText(Field(item)), text);
    // The labels differ from the enumerator names: Minimum is shown as the time to live.
    EXPECT_EQ(Field(BufferItem::Expire)->accessibleName(), "Expiration Time");
    EXPECT_EQ(Field(BufferItem::Minimum)->accessibleName(), "Time To Live");

    Type(Field(BufferItem::Expire), "1209600");
    QTest::mouseClick(rr->saveButton(), Qt::LeftButton);
    // Save changes the model at once and closes the type panel. The file is written only by the
    // Apply below, which also clears the modified flag.
    EXPECT_EQ(ElementAt<CRR>(PrimaryZone("example.net")->records, 0)->expire, 1209600);
    EXPECT_EQ(rr->typePanel(), nullptr);
    sheet->pressApply();
    EXPECT_FALSE(IsModified());
    EXPECT_NE(ReadFile(etc("example.net.db")).find("1209600"), std::string::npos);
}

TEST_F(RecordsPage, TheAddressIsCheckedAndLimitedAndTheComposedRecordKeptForCorrection) {
    ChooseZone("EXAMPLE.NET");
    Compose("new", "A");
    EXPECT_TRUE(rr->addButton()->isEnabled());
    Type(Field(BufferItem::Address), "10.0.0.300.1234567890");
    EXPECT_EQ(ShownText(Field(BufferItem::Address)), "10.0.0.300.1234");
    Type(Field(BufferItem::Address), "10.0.0.300");
    const int count = list()->count();
    QTest::mouseClick(rr->addButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.lastText(), "\"10.0.0.300\" is not a valid TCP/IP address !");
    // A refused Add leaves the list as it was and the panels filled in. Correcting the address
    // alone is then enough for the next Add to succeed with the same name.
    EXPECT_EQ(list()->count(), count);
    EXPECT_EQ(ShownText(CommonField(BufferItem::Name)), "new");
    ASSERT_NE(Field(BufferItem::Address), nullptr);

    Type(Field(BufferItem::Address), "10.0.0.30");
    QTest::mouseClick(rr->addButton(), Qt::LeftButton);
    EXPECT_EQ(list()->count(), count + 1);
    EXPECT_EQ(list()->text(LineOf("new")), "new\t\tin\ta\t10.0.0.30");
}

TEST_F(RecordsPage, SavingABadAddressKeepsTheRecordsOwn) {
    ChooseZone("EXAMPLE.NET");
    ClickLine(LineOf("slow"));
    Type(Field(BufferItem::Address), "300.1.1.1");
    QTest::mouseClick(rr->saveButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.lastText(), "\"300.1.1.1\" is not a valid TCP/IP address !");
    EXPECT_EQ(list()->text(LineOf("slow")), "slow\t600\tin\ta\t10.0.0.6");
    EXPECT_EQ(list()->currentSelection(), -1);
}

TEST_F(RecordsPage, EachTypeGetsItsPanelAndNsapPtrAndSaNone) {
    ChooseZone("EXAMPLE.NET");
    struct Case {
        const char* type;
        const char* panel; // "" for none
        // Whether the panel accepts input. MD and MF show their panel disabled; for a type without
        // a panel this is not looked at.
        bool editable;
    };
    const Case cases[] = {
        {"SOA", "CSoaRecordPanel", true},
        {"A", "CARecordPanel", true},
        {"MD", "CMdRecordPanel", false},
        {"MF", "CMfRecordPanel", false},
        {"PX", "CPxRecordPanel", true},
        {"NSAP", "CNsapRecordPanel", true},
        {"LOC", "CLocRecordPanel", true},
        {"UID", "CUnknownRecordPanel", true},
        {"GID", "CUnknownRecordPanel", true},
        {"NSAP PTR", "", true},
        {"SA", "", true},
    };
    for (const Case& c : cases) {
        ChooseType(c.type);
        // An empty name stands for a type without a panel, where typePanel() is null and there is
        // nothing more to ask.
        if (*c.panel == '\0') {
            EXPECT_EQ(rr->typePanel(), nullptr) << c.type;
            continue;
        }
        ASSERT_NE(rr->typePanel(), nullptr) << c.type;
        EXPECT_EQ(rr->typePanel()->objectName(), c.panel);
        EXPECT_EQ(rr->typePanel()->isEnabled(), c.editable) << c.type;
    }
    // Every field of every panel is named by its label, as a screen reader reads it.
    for (const RecordPanelRow& panelRow : TypePanelRows()) {
        // One panel can serve several types, as UID and GID share one above, so the first type of
        // each row is enough to bring it up.
        ChooseType(QString::fromLatin1(FindRecordType(panelRow.types.front())->label));
        ASSERT_EQ(rr->typePanel()->objectName(), panelRow.className);
        for (QWidget* field : rr->typePanel()->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
                               qobject_cast<QPlainTextEdit*>(field);
            // Only inputs placed directly in a group box count. The line edit inside an editable
            // combo box has the combo box as its parent and carries no label of its own.
            if (input && field->parentWidget()->inherits("QGroupBox")) {
                EXPECT_FALSE(field->accessibleName().isEmpty()) << panelRow.className;
            }
        }
    }
}

TEST_F(RecordsPage, AfsdbShowsItsSubtypeEntryAndKeepsItsNumber) {
    ChooseZone("EXAMPLE.NET");
    ClickLine(LineOf("afs"));
    // The drop-down shows number and description, but the record holds just the number. Saving
    // without a change must give 2 again, not the whole text.
    EXPECT_EQ(ShownText(Field(BufferItem::Preference)), "2 - DCE/NCA");
    QTest::mouseClick(rr->saveButton(), Qt::LeftButton);
    EXPECT_EQ(list()->text(LineOf("afs")), "afs\t\tin\tafsdb\t2\tdb.example.net");

    Compose("afs2", "AFSDB");
    Choose(qobject_cast<QComboBox*>(Field(BufferItem::Preference)), "1 - AFS 3.0");
    Type(Field(BufferItem::Data1), "db2.example.net");
    QTest::mouseClick(rr->addButton(), Qt::LeftButton);
    EXPECT_EQ(list()->text(LineOf("afs2")), "afs2\t\tin\tafsdb\t1\tdb2.example.net");
}

TEST_F(RecordsPage, HinfoSelectsTheFirstEntryBeginningWithTheTextOrShowsItInTheEditPart) {
    ChooseZone("EXAMPLE.NET");
    // The HINFO record is the second line of "box", since the A record is listed before it.
    ClickLine(LineOf("box") + 1);
    auto* cpu = qobject_cast<QComboBox*>(Field(BufferItem::Data1));
    // The record says "SUN-3", which is no full entry, so the first entry that begins with it is
    // selected and its longer text is shown.
    EXPECT_EQ(cpu->currentText(), "SUN-3/50");
    EXPECT_GE(cpu->currentIndex(), 0);
    ClickLine(LineOf("odd"));
    // Looked up again, because the panel for this record need not be the same object as the last
    // one.
    cpu = qobject_cast<QComboBox*>(Field(BufferItem::Data1));
    // No entry begins with "MyBox", so none is selected and the text stands in the edit part
    // alone.
    EXPECT_EQ(cpu->currentIndex(), -1);
    EXPECT_EQ(cpu->currentText(), "MyBox");
}

TEST_F(RecordsPage, NumbersThatDoNotReadBecomeZeroAndChaosIsKept) {
    ChooseZone("EXAMPLE.NET");
    Compose("mx", "MX", "CHAOS");
    Type(Field(BufferItem::Preference), "abc");
    Type(Field(BufferItem::Data1), "mail.example.net");
    QTest::mouseClick(rr->addButton(), Qt::LeftButton);
    // "abc" is taken as 0 without a refusal, unlike a number that reads but lies out of range.
    EXPECT_EQ(list()->text(LineOf("mx")), "mx\t\tchaos\tmx\t0\tmail.example.net");
    sheet->pressApply();
    // In the file the host name gets back the final dot that the list leaves out.
    EXPECT_NE(ReadFile(etc("example.net.db")).find("chaos\tmx\t0\tmail.example.net."),
              std::string::npos);
}

// Zone files and BIND 9 refuse a preference above 65535 and a TTL outside
// 0..2^31-1: such a number is refused with the composed record kept, so that
// the zone the page writes is one the server loads.
TEST_F(RecordsPage, AddRefusesNumbersTheZoneFileCannotHold) {
    struct Case {
        const char* ttl;
        const char* preference;
        const char* refusal; // nullptr when added
        const char* line;    // after the owner, when added
    };
    // The cases stand on both sides of each limit: 65535 is added and 65536 refused, 2147483647 is
    // added and 2147483648 refused. Negative numbers are refused, while "abc" becomes 0 and an
    // empty TTL leaves the column blank.
    const Case cases[] = {
        {"", "65535", nullptr, "\t\tin\tmx\t65535\tmail.example.com"},
        {"", "65536", "\"65536\" is not a valid preference (0 to 65535) !", nullptr},
        {"", "-1", "\"-1\" is not a valid preference (0 to 65535) !", nullptr},
        {"", "abc", nullptr, "\t\tin\tmx\t0\tmail.example.com"},
        {"-5", "10", "\"-5\" is not a valid time to live (0 to 2147483647) !", nullptr},
        {"2147483648", "10", "\"2147483648\" is not a valid time to live (0 to 2147483647) !",
         nullptr},
        {"2147483647", "10", nullptr, "\t2147483647\tin\tmx\t10\tmail.example.com"},
    };
    ChooseZone("EXAMPLE.COM");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ttl) + " " + c.preference);
        // The owner comes from the index of the case, mx0 to mx6, so each added record has a line
        // of its own to find.
        const QString owner = QStringLiteral("mx%1").arg(&c - cases);
        // Taken before the attempt, so that the checks below see just the boxes and lines this
        // case caused.
        const std::size_t shown = boxes.messages().size();
        const int count = list()->count();
        Compose(owner, "MX");
        Type(CommonField(BufferItem::Ttl), c.ttl);
        Type(Field(BufferItem::Preference), c.preference);
        Type(Field(BufferItem::Data1), "mail.example.com");
        QTest::mouseClick(rr->addButton(), Qt::LeftButton);
        if (c.refusal != nullptr) {
            ASSERT_EQ(boxes.messages().size(), shown + 1);
            EXPECT_EQ(boxes.lastText(), c.refusal);
            EXPECT_EQ(list()->count(), count);
            // The model is compared as well, since a refused record must not stay there unlisted.
            EXPECT_EQ(PrimaryZone("example.com")->records.GetCount(), count);
            EXPECT_EQ(ShownText(CommonField(BufferItem::Ttl)), c.ttl);
            EXPECT_EQ(ShownText(Field(BufferItem::Preference)), c.preference);
            // The refused record is still in the panels, so the zone is chosen again before the
            // next case is composed.
            ChooseZone("EXAMPLE.COM");
        } else {
            EXPECT_EQ(boxes.messages().size(), shown);
            EXPECT_EQ(list()->text(LineOf(owner)), owner + c.line);
        }
    }
    sheet->pressApply();
    // The checks above have run by now, so without the tool only the last one is skipped.
    if (!Installed("named-checkzone"))
        GTEST_SKIP() << "named-checkzone is not installed";
    // With "-i local" the tool checks just the MX targets inside the zone and asks no outside
    // server. Its error output is merged in so that a failure can show it.
    const auto check =
        RunCommand("named-checkzone -i local example.com \"" + etc("example.com.db") + "\" 2>&1");
    EXPECT_EQ(check.status, 0) << check.output << ReadFile(etc("example.com.db"));
}

TEST_F(RecordsPage, SaveRefusesAPreferenceTheZoneFileCannotHoldAndKeepsTheSelection) {
    ChooseZone("EXAMPLE.NET");
    Compose("mx", "MX");
    Type(Field(BufferItem::Preference), "10");
    Type(Field(BufferItem::Data1), "mail.example.org");
    QTest::mouseClick(rr->addButton(), Qt::LeftButton);
    const int row = LineOf("mx");
    ClickLine(row);
    Type(Field(BufferItem::Preference), "99999");
    QTest::mouseClick(rr->saveButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.lastText(), "\"99999\" is not a valid preference (0 to 65535) !");
    EXPECT_EQ(list()->text(row), "mx\t\tin\tmx\t10\tmail.example.org");
    // The line stays selected and the 99999 stays in the field, so the user can correct it. The
    // Save below works without another click on the line, which shows that the record is still the
    // current one.
    EXPECT_EQ(list()->currentSelection(), row);
    EXPECT_EQ(ShownText(Field(BufferItem::Preference)), "99999");

    Type(Field(BufferItem::Preference), "20");
    QTest::mouseClick(rr->saveButton(), Qt::LeftButton);
    EXPECT_EQ(list()->text(row), "mx\t\tin\tmx\t20\tmail.example.org");
}

TEST_F(RecordsPage, ADefaultTtlShowsEmptyAfterARecordWithItsOwnTtl) {
    ChooseZone("EXAMPLE.NET");
    ClickLine(LineOf("slow"));
    EXPECT_EQ(ShownText(CommonField(BufferItem::Ttl)), "600");
    // The order of the clicks matters: the field holds 600 from "slow" and must be emptied for a
    // record that has no TTL of its own.
    ClickLine(LineOf("plain"));
    EXPECT_EQ(ShownText(CommonField(BufferItem::Ttl)), "");
}

TEST_F(RecordsPage, PxNsapAndLocDataReachTheFileAndComeBack) {
    ChooseZone("EXAMPLE.NET");
    Compose("px", "PX");
    Type(Field(BufferItem::Preference), "10");
    Type(Field(BufferItem::Data1), "map822.example.net");
    Type(Field(BufferItem::Data2), "mapx400.example.net");
    QTest::mouseClick(rr->addButton(), Qt::LeftButton);
    Compose("nsap", "NSAP");
    Type(Field(BufferItem::Data1), "0x47.0005.80.005a00");
    QTest::mouseClick(rr->addButton(), Qt::LeftButton);
    Compose("loc", "LOC");
    Type(Field(BufferItem::Data1), "52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 10000m 10m");
    QTest::mouseClick(rr->addButton(), Qt::LeftButton);
    sheet->pressApply();

    // The values checked below have passed through the written file and a new load. The LOC text
    // contains spaces and must still return as one field.
    Reopen();
    ChooseZone("EXAMPLE.NET");
    ClickLine(LineOf("px"));
    EXPECT_EQ(ShownText(Field(BufferItem::Preference)), "10");
    EXPECT_EQ(ShownText(Field(BufferItem::Data1)), "map822.example.net");
    EXPECT_EQ(ShownText(Field(BufferItem::Data2)), "mapx400.example.net");
    ClickLine(LineOf("nsap"));
    EXPECT_EQ(ShownText(Field(BufferItem::Data1)), "0x47.0005.80.005a00");
    ClickLine(LineOf("loc"));
    EXPECT_EQ(ShownText(Field(BufferItem::Data1)),
              "52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 10000m 10m");
}

TEST_F(RecordsPage, AZoneDeletedElsewhereClearsThePageWhenItComesBack) {
    ChooseZone("EXAMPLE.NET");
    ClickLine(LineOf("slow"));
    ASSERT_TRUE(sheet->setActivePage(1));
    // Frees the zone while the page has it as its current zone and a record of it selected. On its
    // return the page must find this out without using either pointer, and go back to its state
    // before a zone was chosen, with an empty drop-down.
    delete PrimaryZone("example.net");
    ASSERT_TRUE(sheet->setActivePage(0));
    EXPECT_EQ(rr->currentZone(), nullptr);
    EXPECT_EQ(rr->currentRecord(), nullptr);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(rr->zoneSelector()->count(), 0);
    EXPECT_EQ(rr->typePanel(), nullptr);
    EXPECT_FALSE(rr->saveButton()->isEnabled());
}

TEST_F(RecordsPage, RecordsAddedElsewhereAreListedWhenThePageComesBack) {
    ChooseZone("EXAMPLE.NET");
    ClickLine(LineOf("slow"));
    ASSERT_TRUE(sheet->setActivePage(1));
    auto* record = new CRR;
    record->origin = "example.net";
    record->ownerName = "aaa.example.net";
    record->recordType = kTypeCname;
    record->data1 = "www.example.net";
    // Changes the model behind the page, which is not in front and lists the record only when it
    // comes back.
    record->AttachSorted(&PrimaryZone("example.net")->records);
    ASSERT_TRUE(sheet->setActivePage(0));
    EXPECT_EQ(list()->text(2), "aaa\t\tin\tcname\twww.example.net");
    EXPECT_EQ(list()->count(), PrimaryZone("example.net")->records.GetCount());
    // The selection follows the record and not the line number: "slow" has moved down by one
    // because of the new line.
    EXPECT_EQ(list()->text(list()->currentSelection()), "slow\t600\tin\ta\t10.0.0.6");
}

TEST_F(RecordsPage, AnApplyThatRemovesTheZoneClearsThePage) {
    // A primary zone for the root is dropped by every save.
    auto* rootZone = new CZone;
    rootZone->kind = kZonePrimary;
    rootZone->domain = ".";
    rootZone->fileName = "root.db";
    rootZone->loaded = true;
    rootZone->Attach(&model->zones, 1);
    // The drop-down is filled when it opens, so it offers the zone attached just now.
    ChooseZone(".");
    Compose("host", "A");
    Type(Field(BufferItem::Address), "10.9.9.9");
    QTest::mouseClick(rr->addButton(), Qt::LeftButton);
    // Makes sure the page has a record to lose before Apply takes the zone away.
    ASSERT_EQ(list()->count(), 1);
    sheet->pressApply();
    EXPECT_EQ(PrimaryZone("."), nullptr);
    EXPECT_EQ(rr->currentZone(), nullptr);
    EXPECT_EQ(list()->count(), 0);
}

TEST_F(RecordsPage, ApplyWithoutAChangeWritesNothing) {
    ChooseZone("EXAMPLE.NET");
    const std::string before = ReadFile(etc("example.net.db"));
    sheet->pressApply();
    // Compares the whole text, so even a rewrite with the same records in another layout would
    // show.
    EXPECT_EQ(ReadFile(etc("example.net.db")), before);
}

} // namespace
