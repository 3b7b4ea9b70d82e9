/*
 * Checks the page on which domains are added, edited and deleted as master or backup. The tests
 * write named.boot, open the panel and work through a DomainsPage, then compare the list, the
 * zones in g_pBootFile and the modified flag. Adding a domain creates its zone at once, whereas
 * the records of a master are stored by Save or by choosing another domain. Files on disk follow
 * with Apply, which the last test presses.
 */
#include "beginner_panel_fixture.h"
#include "pages/beginner/domain_panel.h"
#include "ui/message_box.h"

namespace {

using namespace testing_support;

// Holds the widgets that stay on the page whichever domain is shown. The pointers belong to the
// page and end with the sheet.
struct DomainsPage {
    explicit DomainsPage(QWidget* page)
        : page(page), list(FindControl<ui::ListBox>(page, "Domain List")),
          name(FindControl<QLineEdit>(page, "Domain name")),
          master(Control<QRadioButton>(page, "master")),
          backup(Control<QRadioButton>(page, "backup")), add(Button(page, "domainAdd")),
          save(Button(page, "domainSave")), remove(Button(page, "domainDelete")) {}

    // Types the name, chooses the kind and presses Add.
    void addDomain(const QString& domain, QRadioButton* kind) const {
        // Add stays disabled until there is a name and a kind, and Click fails on a disabled
        // button, so both come before it.
        Type(name, domain);
        Click(kind);
        Click(add);
    }
    // Looked up at the call and not kept as a member, so a test gets the field that belongs to the
    // domain selected at that moment.
    QLineEdit* edit(const char* label) const { return FindControl<QLineEdit>(page, label); }

    QWidget* page;
    ui::ListBox* list;
    QLineEdit* name;
    QRadioButton* master;
    QRadioButton* backup;
    QPushButton* add;
    QPushButton* save;
    QPushButton* remove;
};

const char* const kServer = "Master DNS Server name :";
const char* const kEmail = "Administrators EMail :";

// Follows one new domain from typing to its stored records, including what happens when it is
// stored twice.
TEST(DomainsPage, ANewMasterDomainGetsItsFileItsLineAndTheDefaultsOfTheMachine) {
    BeginnerRoot root;
    root.writeBoot("");
    // Host name and domain are joined to ns1.example.com, which becomes the proposed master
    // server; the mail address is the same name with hostmaster in front.
    root.setTcpip("ns1", "example.com");
    WithBeginnerPanel([](MyPropSheet& sheet) {
        DomainsPage domains(sheet.page(kDomainsPage));
        EXPECT_TRUE(Lines(domains.list).isEmpty());
        Type(domains.name, "Example.COM");
        EXPECT_FALSE(domains.add->isEnabled());
        Click(domains.master);
        EXPECT_TRUE(domains.add->isEnabled());
        Click(domains.add);

        // FindZone compares letter by letter, so this also proves that the zone keeps the name as
        // typed. The file name keeps it too, while the list shows it in small letters.
        CZone* zone = FindZone("Example.COM");
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->fileName, "Example.COM.db");
        EXPECT_EQ(zone->kind, kZonePrimary);
        EXPECT_EQ(Lines(domains.list), QStringList{"example.com\tMaster Database"});
        EXPECT_EQ(domains.list->currentSelection(), 0);
        // The new domain is selected after Add, and its name and kind are then fixed.
        EXPECT_TRUE(domains.name->isReadOnly());
        EXPECT_FALSE(domains.master->isEnabled());
        EXPECT_EQ(domains.edit(kServer)->text(), "ns1.example.com");
        EXPECT_EQ(domains.edit(kEmail)->text(), "hostmaster.ns1.example.com");
        EXPECT_TRUE(zone->records.GetCount() == 0) << "nothing is stored before Save";

        Click(domains.save);
        // Save makes the SOA and NS records from the two fields and adds an address for localhost
        // that nobody typed.
        const std::vector<std::string> stored = {
            "Example.COM SOA ns1.example.com hostmaster.ns1.example.com",
            "Example.COM NS ns1.example.com",
            "localhost.Example.COM A 127.0.0.1",
        };
        EXPECT_EQ(Records(*zone), stored);
        // Records leaves the SOA timers out of its text, so they are read from the record itself.
        const CRR* soa = ElementAt<CRR>(zone->records, 0);
        EXPECT_EQ(std::vector<int>({soa->refresh, soa->retry, soa->expire, soa->minimum}),
                  std::vector<int>({10800, 3600, 691200, 86400}));
        EXPECT_TRUE(IsModified());

        // Stored again: the localhost record is found, not made twice.
        SelectLine(domains.list, "example.com\tMaster Database");
        Click(domains.save);
        EXPECT_EQ(Records(*zone), stored);
    });
}

TEST(DomainsPage, DefaultsFollowWhatTheMachineKnowsOfItsName) {
    struct Case {
        const char* hostname;
        const char* domain;
        bool key;
        const char* server;
    };
    // With a host name and no domain the proposal is just \"ns1.\", ending in a dot. Without the
    // settings key the server stays empty and the mail address is the bare prefix \"hostmaster.\".
    for (const Case& c : {Case{"ns1", "", true, "ns1."}, Case{"", "", false, ""}}) {
        BeginnerRoot root;
        root.writeBoot("");
        if (c.key)
            root.setTcpip(c.hostname, c.domain);
        WithBeginnerPanel([&](MyPropSheet& sheet) {
            DomainsPage domains(sheet.page(kDomainsPage));
            domains.addDomain("example.com", domains.master);
            EXPECT_EQ(domains.edit(kServer)->text().toStdString(), c.server);
            EXPECT_EQ(domains.edit(kEmail)->text().toStdString(),
                      std::string("hostmaster.") + c.server);
        });
    }
}

TEST(DomainsPage, ANameTakenByAMasterOrBackupIsRefusedButNotOneOfACacheOrStub) {
    BeginnerRoot root;
    // The backup is written in capitals to show that the search for a taken name ignores case.
    root.writeBoot("secondary EXAMPLE.COM 10.0.0.1 example.bak\n"
                   "stub example.net 10.0.0.1 example.net.stub\n"
                   "cache . named.root\n");
    WithBeginnerPanel([](MyPropSheet& sheet) {
        DomainsPage domains(sheet.page(kDomainsPage));
        ui::MessageBoxRecorder boxes;
        const int zones = g_pBootFile->zones.GetCount();
        domains.addDomain("example.com", domains.master);
        EXPECT_EQ(boxes.lastText(), "Domain \"example.com\" already exist !");
        EXPECT_EQ(g_pBootFile->zones.GetCount(), zones);
        EXPECT_FALSE(IsModified());

        domains.addDomain("example.net", domains.master);
        // Still the one message from the first refusal, so the second domain was added without a
        // word.
        EXPECT_EQ(boxes.messages().size(), 1u);
        // The stub zone is not replaced: the master comes in addition, and two zones of that name
        // exist. The list shows neither the stub nor the cache zone.
        EXPECT_EQ(g_pBootFile->zones.GetCount(), zones + 1);
        EXPECT_EQ(Lines(domains.list),
                  QStringList({"example.com\tBackup Database", "example.net\tMaster Database"}));
    });
}

TEST(DomainsPage, ANameThatWouldPlaceItsFileOutsideTheDatabaseDirectoryIsRefused) {
    BeginnerRoot root;
    root.writeBoot("");
    WithBeginnerPanel([&](MyPropSheet& sheet) {
        DomainsPage domains(sheet.page(kDomainsPage));
        ui::MessageBoxRecorder boxes;
        // The file name is the domain name with .db appended, so a step upwards, a subdirectory, a
        // leading dot or a backslash would decide where the file lands or how it is treated.
        for (const char* name : {"../../escape", "sub/zone", ".hidden", "back\\slash"}) {
            domains.addDomain(name, domains.master);
            EXPECT_EQ(boxes.lastText(),
                      "\"" + std::string(name) + "\" is not a valid domain name !");
        }
        EXPECT_EQ(g_pBootFile->zones.GetCount(), 0);
        EXPECT_FALSE(IsModified());
    });
    // Looks at the place that \"../../escape\" would have reached from the database directory,
    // once the panel has closed.
    EXPECT_FALSE(std::filesystem::exists(root.etc() + "/../../escape.db"));
}

TEST(DomainsPage, AReverseMasterIsMadeButNotListedWhileABackupOfOneIs) {
    BeginnerRoot root;
    root.writeBoot("");
    WithBeginnerPanel([](MyPropSheet& sheet) {
        DomainsPage domains(sheet.page(kDomainsPage));
        domains.addDomain("1.168.192.in-addr.arpa", domains.master);
        ASSERT_NE(FindZone("1.168.192.in-addr.arpa"), nullptr);
        // The zone exists in the boot file although the list stays empty. Nothing is selected
        // either, so no domain panel appears and the name field remains open for the next domain.
        EXPECT_TRUE(Lines(domains.list).isEmpty());
        EXPECT_TRUE(domains.page->findChildren<CDomainPanel*>().isEmpty());
        EXPECT_FALSE(domains.name->isReadOnly());

        // A backup of a reverse zone is listed like other backups; the rule above concerns
        // masters.
        domains.addDomain("2.168.192.in-addr.arpa", domains.backup);
        EXPECT_EQ(Lines(domains.list), QStringList{"2.168.192.in-addr.arpa\tBackup Database"});
    });
}

TEST(DomainsPage, BackupServersAreTheApexNameServersOtherThanTheMaster) {
    BeginnerRoot root;
    root.writeBoot("primary example.com example.com.db\n");
    root.writeZone("example.com.db", kExampleZone);
    WithBeginnerPanel([](MyPropSheet& sheet) {
        DomainsPage domains(sheet.page(kDomainsPage));
        SelectLine(domains.list, "example.com\tMaster Database");
        auto* backups = FindControl<ui::ListBox>(domains.page, "Backup Servers");
        // ns1 is the master server in the SOA record and is left out, although it has an NS record
        // like ns2.
        EXPECT_EQ(Lines(backups), QStringList{"ns2.example.com"});

        QPushButton* add = Button(domains.page, "backupAdd");
        EXPECT_FALSE(add->isEnabled());
        Type(FindControl<QLineEdit>(domains.page, "Host Name:"), "ns3.example.net");
        Click(add);
        SelectLine(backups, "ns2.example.com");
        Click(Button(domains.page, "backupDelete"));
        EXPECT_EQ(Lines(backups), QStringList{"ns3.example.net"});

        // A new master server renames the master's name server record.
        Type(domains.edit(kServer), "ns9.example.com");
        Click(domains.save);
        std::vector<std::string> apex = Records(*FindZone("example.com"));
        // Cut down to the SOA and the two NS records; the address, gateway and host records behind
        // them are not part of this test.
        apex.resize(3);
        // ns9 takes the place of ns1 in both the SOA and its NS record, and ns3 stands for the
        // deleted ns2. The mail address still names ns1, because changing the server does not
        // touch that field.
        EXPECT_EQ(apex, (std::vector<std::string>{
                            "example.com SOA ns9.example.com hostmaster.ns1.example.com",
                            "example.com NS ns9.example.com", "example.com NS ns3.example.net"}));
        EXPECT_TRUE(IsModified());
    });
}

TEST(DomainsPage, ABackupDomainListsItsSourcesAndRefusesAnInvalidAddress) {
    BeginnerRoot root;
    // Two source addresses stand between the name and the file, and both must appear in the list
    // in this order.
    root.writeBoot("secondary example.org 10.0.0.1 10.0.0.2 example.org.bak\n");
    WithBeginnerPanel([](MyPropSheet& sheet) {
        DomainsPage domains(sheet.page(kDomainsPage));
        SelectLine(domains.list, "example.org\tBackup Database");
        auto* sources = FindControl<ui::ListBox>(domains.page, "Other IP of Domain Data Source");
        EXPECT_EQ(Lines(sources), QStringList({"10.0.0.1", "10.0.0.2"}));

        auto* address = FindControl<QLineEdit>(domains.page, "IP Address of other source");
        QPushButton* add = Button(domains.page, "sourceAdd");
        ui::MessageBoxRecorder boxes;
        Type(address, "10.0.0.300");
        Click(add);
        EXPECT_EQ(boxes.lastText(), "\"10.0.0.300\" is not a valid TCP/IP address !");
        // A refused address changes neither the zone nor the modified flag.
        EXPECT_EQ(FindZone("example.org")->masters.GetCount(), 2);
        EXPECT_FALSE(IsModified());

        Type(address, "10.0.0.1");
        Click(add);
        SelectLine(sources, "10.0.0.2");
        Click(Button(domains.page, "sourceDelete"));
        EXPECT_EQ(Lines(sources), QStringList({"10.0.0.1", "10.0.0.1"}));
        EXPECT_EQ(FindZone("example.org")->masters.GetCount(), 2);
        EXPECT_TRUE(IsModified());
    });
}

TEST(DomainsPage, DeletingADomainAsksNothingAndLeavesItsFile) {
    BeginnerRoot root;
    root.writeBoot("primary example.com example.com.db\nprimary example.net example.net.db\n");
    root.writeZone("example.com.db", kExampleZone);
    root.writeZone("example.net.db", "@ IN SOA ns1.example.net. h.example.net. 1 2 3 4 5\n"
                                     "@ IN NS ns1.example.net.\n");
    WithBeginnerPanel([&](MyPropSheet& sheet) {
        DomainsPage domains(sheet.page(kDomainsPage));
        ui::MessageBoxRecorder boxes;
        // Choosing another domain stores the one shown first.
        SelectLine(domains.list, "example.net\tMaster Database");
        // Save is not pressed after this: selecting example.com next must store the new server by
        // itself.
        Type(domains.edit(kServer), "ns7.example.net");
        SelectLine(domains.list, "example.com\tMaster Database");
        EXPECT_EQ(Records(*FindZone("example.net"))[0],
                  "example.net SOA ns7.example.net h.example.net");
        // No question is asked, and the zone leaves both the list and the memory at once. The boot
        // file follows when Apply is pressed below.
        Click(domains.remove);
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_EQ(Lines(domains.list), QStringList{"example.net\tMaster Database"});
        EXPECT_EQ(FindZone("example.com"), nullptr);
        sheet.pressApply();
    });
    // Apply removes the domain from named.boot but keeps its zone file, so the records are still
    // on disk.
    EXPECT_TRUE(std::filesystem::exists(root.file("example.com.db")));
    EXPECT_EQ(ReadFile(root.file("named.boot")).find("example.com"), std::string::npos);
    EXPECT_NE(ReadFile(root.file("named.boot")).find("example.net"), std::string::npos);
}

} // namespace
