/*
 * Checks the page for a domain's default address, mail gateways and aliases. WithDefaults writes a
 * boot file with one zone, opens the panel on this page and chooses example.com; the steps then
 * work through a DefaultsPage, which holds the widgets. Edits are compared in two places, the
 * lines shown in the lists and the records of the zone in memory. Nothing here presses Apply, so
 * the zone files keep the text the test wrote.
 */
#include "beginner_panel_fixture.h"
#include "ui/message_box.h"

#include <algorithm>

namespace {

using namespace testing_support;

// Finds the widgets once and keeps plain pointers to them. The page owns them, so the struct is of
// use only while the sheet exists.
struct DefaultsPage {
    explicit DefaultsPage(QWidget* page)
        : page(page), domains(Combo(page, "Domain to modify :")),
          address(FindControl<QLineEdit>(page, "Default IP Address (optional)")),
          mail(FindControl<ui::ListBox>(page, "Mail Gateway")),
          preference(FindControl<QLineEdit>(page, "Prefer #")), mailHost(Combo(page, "Host name")),
          aliases(FindControl<ui::ListBox>(page, "Aliases")),
          aliasName(FindControl<QLineEdit>(page, "Name")), target(Combo(page, "Maps to")) {}

    // The host is typed into the combo box's own edit field, so it need not be an entry of the
    // list. Selecting the old text first makes the typing replace what an earlier call left there.
    void addMail(const QString& prefer, const QString& host) const {
        Type(preference, prefer);
        mailHost->lineEdit()->setFocus();
        mailHost->lineEdit()->selectAll();
        QTest::keyClicks(mailHost->lineEdit(), host);
        Click(Button(page, "mailAdd"));
    }
    // Unlike the mail host, the target is chosen from the drop-down, so it must be a name the page
    // offers for the domain; otherwise Choose fails the test.
    void addAlias(const QString& name, const QString& to) const {
        Type(aliasName, name);
        Choose(target, to);
        Click(Button(page, "aliasAdd"));
    }

    QWidget* page;
    ui::ComboBox* domains;
    QLineEdit* address;
    ui::ListBox* mail;
    QLineEdit* preference;
    ui::ComboBox* mailHost;
    ui::ListBox* aliases;
    QLineEdit* aliasName;
    ui::ComboBox* target;
};

// The files must be written before the panel opens. Choosing the domain is part of the
// preparation, as the fields and lists show the data of the chosen domain.
void WithDefaults(BeginnerRoot& root, const char* zone,
                  const std::function<void(DefaultsPage&, MyPropSheet&)>& steps) {
    root.writeBoot("primary example.com example.com.db\n");
    root.writeZone("example.com.db", zone);
    WithBeginnerPanel([&](MyPropSheet& sheet) {
        DefaultsPage defaults(ShowPage(sheet, kDefaultsPage));
        Choose(defaults.domains, "example.com");
        steps(defaults, sheet);
    });
}

// Three records and no default address, gateway or alias; the record counts and positions tested
// below start from these three.
const char* const kBareZone = "@ IN SOA ns1.example.com. hostmaster.ns1.example.com. 1 2 3 4 5\n"
                              "@ IN NS ns1.example.com.\n"
                              "mail IN A 10.1.2.3\n";

TEST(DefaultsPage, ADomainWithoutDefaultsShowsAnOpenFormAndTakesADefaultAddress) {
    BeginnerRoot root;
    WithDefaults(root, kBareZone, [](DefaultsPage& defaults, MyPropSheet&) {
        EXPECT_EQ(defaults.address->text(), "");
        EXPECT_FALSE(defaults.address->isReadOnly());
        EXPECT_TRUE(Lines(defaults.mail).isEmpty());
        EXPECT_TRUE(Lines(defaults.aliases).isEmpty());

        ui::MessageBoxRecorder boxes;
        // 300 does not fit in one number of an address, which ends at 255, so the text is refused
        // though it has four parts.
        Type(defaults.address, "10.0.0.300");
        Click(Button(defaults.page, "defaultAdd"));
        EXPECT_EQ(boxes.lastText(), "\"10.0.0.300\" is not a valid TCP/IP address !");
        EXPECT_EQ(boxes.messages().back().buttons, platform::MessageButtons::OkCancel);

        Type(defaults.address, "10.0.0.5");
        Click(Button(defaults.page, "defaultAdd"));
        // Position 2 follows the SOA and NS records: the address is put with the other records of
        // the domain's own name, ahead of the one for mail that stood there.
        EXPECT_EQ(Records(*FindZone("example.com"))[2], "example.com A 10.0.0.5");
        // An address that has been added is shown as an existing one: it can be deleted, but not
        // typed over or added a second time.
        EXPECT_TRUE(defaults.address->isReadOnly());
        EXPECT_TRUE(Button(defaults.page, "defaultDelete")->isEnabled());
        EXPECT_FALSE(Button(defaults.page, "defaultAdd")->isEnabled());
        EXPECT_TRUE(IsModified());
    });
}

TEST(DefaultsPage, DeletingTheLastDefaultAddressTakesWhatPointedAtTheDomainsName) {
    BeginnerRoot root;
    const char* zone = "@ IN SOA ns1.example.com. hostmaster.ns1.example.com. 1 2 3 4 5\n"
                       "@ IN NS ns1.example.com.\n"
                       "@ IN A 10.0.0.5\n"
                       "@ IN A 10.0.0.6\n"
                       "@ IN MX 10 example.com.\n"
                       "@ IN MX 20 mail.example.com.\n"
                       "mail IN A 10.1.2.3\n"
                       "web IN CNAME example.com.\n"
                       "www IN CNAME mail.example.com.\n";
    WithDefaults(root, zone, [](DefaultsPage& defaults, MyPropSheet&) {
        EXPECT_EQ(defaults.address->text(), "10.0.0.6") << "the later one is shown";
        EXPECT_EQ(Lines(defaults.mail), QStringList({"10\texample.com", "20\tmail.example.com"}));
        EXPECT_EQ(Lines(defaults.aliases),
                  QStringList({"web\texample.com", "www\tmail.example.com"}));

        Click(Button(defaults.page, "defaultDelete"));
        EXPECT_EQ(defaults.address->text(), "10.0.0.5");
        EXPECT_EQ(defaults.mail->count(), 2);

        // With the last address gone, example.com no longer leads anywhere: the gateway 10 and the
        // alias web go with it, while those pointing to mail.example.com stay.
        Click(Button(defaults.page, "defaultDelete"));
        EXPECT_EQ(defaults.address->text(), "");
        EXPECT_EQ(Lines(defaults.mail), QStringList{"20\tmail.example.com"});
        EXPECT_EQ(Lines(defaults.aliases), QStringList{"www\tmail.example.com"});
        // Nine records less two addresses, one gateway and one alias leave five.
        EXPECT_EQ(Records(*FindZone("example.com")).size(), 5u);
    });
}

TEST(DefaultsPage, AMailGatewayTakesItsPreferenceAsANumberWithinWhatMxHolds) {
    struct Case {
        const char* typed;
        const char* line; // nullptr: refused
    };
    // Reading stops at the first character that is no digit, after blanks and a sign: \" +7x\"
    // gives 7 and \"abc\" gives 0. 65535 is the largest value of the 16-bit field in an MX record;
    // the last number exceeds even 64 bits and must be refused, not wrapped into the range.
    const Case cases[] = {
        {"10", "10\tmail.example.com"},
        {"abc", "0\tmail.example.com"},
        {" +7x", "7\tmail.example.com"},
        {"65535", "65535\tmail.example.com"},
        {"-1", nullptr},
        {"65536", nullptr},
        {"99999999999999999999", nullptr},
    };
    BeginnerRoot root;
    WithDefaults(root, kBareZone, [&](DefaultsPage& defaults, MyPropSheet&) {
        for (const Case& c : cases) {
            // A new recorder for each case, so that a message from an earlier refusal is not taken
            // for this one.
            ui::MessageBoxRecorder boxes;
            const int before = defaults.mail->count();
            defaults.addMail(c.typed, "mail.example.com");
            if (c.line == nullptr) {
                EXPECT_EQ(boxes.lastText(), "\"" + std::string(c.typed) +
                                                "\" is not a valid preference (0 to 65535) !");
                EXPECT_EQ(defaults.mail->count(), before) << c.typed;
                continue;
            }
            EXPECT_TRUE(boxes.messages().empty()) << c.typed;
            ASSERT_EQ(defaults.mail->count(), before + 1) << c.typed;
            // A new gateway goes to the end of the list, so its line has the index that was the
            // count before.
            EXPECT_EQ(defaults.mail->text(before).toStdString(), c.line);
        }
        // The three records of the bare zone plus the four accepted cases; the refused ones left
        // nothing behind.
        EXPECT_EQ(Records(*FindZone("example.com")).size(), 3u + 4u);
    });
}

TEST(DefaultsPage, AnAliasIsMadeInTheDomainWithoutAnEmptyLabelAndRefusedWhereTaken) {
    BeginnerRoot root;
    WithDefaults(root, kBareZone, [](DefaultsPage& defaults, MyPropSheet&) {
        defaults.addAlias("ftp", "mail.example.com");
        // The dot at the end is dropped before the domain is appended; otherwise the name would
        // hold an empty label, as in news..example.com.
        defaults.addAlias("news.", "mail.example.com");
        const std::vector<std::string> records = Records(*FindZone("example.com"));
        for (const char* alias :
             {"ftp.example.com CNAME mail.example.com", "news.example.com CNAME mail.example.com"})
            EXPECT_NE(std::find(records.begin(), records.end(), alias), records.end()) << alias;
        EXPECT_EQ(Lines(defaults.aliases),
                  QStringList({"ftp\tmail.example.com", "news\tmail.example.com"}));

        ui::MessageBoxRecorder boxes;
        // Completed with the domain, this is the host's own name. A CNAME may not share its name
        // with an address record, so it is refused; the message names the alias and its holder,
        // which are the same here.
        defaults.addAlias("mail", "mail.example.com");
        EXPECT_EQ(boxes.lastText(),
                  "Alias \"mail.example.com\" is already used by \"mail.example.com\" !");
        EXPECT_EQ(Records(*FindZone("example.com")).size(), records.size());
    });
}

TEST(DefaultsPage, SaveButtonsOnlyEndTheEditingOfALine) {
    BeginnerRoot root;
    WithDefaults(root, kExampleZone, [](DefaultsPage& defaults, MyPropSheet&) {
        SelectLine(defaults.mail, "10\tmail.example.com");
        EXPECT_EQ(defaults.preference->text(), "10");
        EXPECT_TRUE(defaults.preference->isReadOnly());
        // Choosing a line fills the fields and locks the preference. Save just clears and reopens
        // the form, so the zone must not count as modified.
        Click(Button(defaults.page, "mailSave"));
        SelectLine(defaults.aliases, "www\tmail.example.com");
        EXPECT_EQ(defaults.aliasName->text(), "www");
        EXPECT_EQ(defaults.target->windowText(), "mail.example.com");
        Click(Button(defaults.page, "aliasSave"));
        EXPECT_FALSE(IsModified());
        EXPECT_EQ(defaults.preference->text(), "");
        EXPECT_FALSE(defaults.aliasName->isReadOnly());
    });
}

TEST(DefaultsPage, AHostDeletedOnTheHostsPageLeavesNoAliasLineBehind) {
    BeginnerRoot root;
    WithDefaults(root, kExampleZone, [](DefaultsPage& defaults, MyPropSheet& sheet) {
        EXPECT_EQ(defaults.aliases->count(), 1);
        QWidget* hostsPage = ShowPage(sheet, kHostsPage);
        Choose(Combo(hostsPage, "Domain to modify :"), "example.com");
        SelectLine(FindControl<ui::ListBox>(hostsPage, "Host names"), "mail.example.com");
        // www is an alias of this host, so deleting the host has to remove the alias record too.
        Click(Button(hostsPage, "hostDelete"));
        ShowPage(sheet, kDefaultsPage);
        // Coming back keeps the chosen domain but must rebuild the list, or the line for www would
        // still be shown.
        EXPECT_EQ(defaults.domains->windowText(), "example.com");
        EXPECT_TRUE(Lines(defaults.aliases).isEmpty());
    });
}

} // namespace
