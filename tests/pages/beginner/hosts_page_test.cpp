/*
 * Drives the Hosts page of the beginner panel through its widgets and checks the result in the
 * zone's records, the host list and the message boxes. WithExampleHosts fills a fresh root, opens
 * the panel and hands each test a HostsPage, a bundle of pointers to the page's controls. The
 * steps act on those controls, and Records, Has and FindZone read back what reached the zone.
 * Edits to a selected host are stored by Save or by leaving the page, so a test does one of these
 * before it checks them.
 */
#include "beginner_panel_fixture.h"
#include "ui/message_box.h"

#include <QApplication>
#include <algorithm>

namespace {

using namespace testing_support;

// The control pointers are looked up once and borrowed from the page, so a HostsPage is usable
// only while its sheet is open.
struct HostsPage {
    explicit HostsPage(QWidget* page)
        : page(page), domains(Combo(page, "Domain to modify :")),
          hosts(FindControl<ui::ListBox>(page, "Host names")),
          name(FindControl<QLineEdit>(page, "Host name")),
          address(FindControl<QLineEdit>(page, "IP Address")), add(Button(page, "hostAdd")),
          save(Button(page, "hostSave")), remove(Button(page, "hostDelete")) {}

    // Ends the editing of a selected host first, as Add waits for that.
    void addHost(const QString& host, const QString& ip) const {
        // While a host is selected Add is disabled and a click on it does nothing. A host just
        // added is the selected one, so a second call in a row goes through Save here.
        if (save->isEnabled())
            Click(save);
        Type(name, host);
        Type(address, ip);
        Click(add);
    }
    QCheckBox* box(const char* use) const { return Control<QCheckBox>(page, use); }
    ui::ComboBox* info(const char* label) const { return Combo(page, label); }
    void typeInfo(const char* label, const QString& text) const {
        ui::ComboBox* combo = info(label);
        combo->lineEdit()->selectAll();
        combo->lineEdit()->setFocus();
        // The old text is selected, so typing replaces it. An empty text would type no key and
        // leave the old one standing, hence the Delete key.
        if (text.isEmpty())
            QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        else
            QTest::keyClicks(combo->lineEdit(), text);
    }

    QWidget* page;
    ui::ComboBox* domains;
    ui::ListBox* hosts;
    QLineEdit* name;
    QLineEdit* address;
    QPushButton* add;
    QPushButton* save;
    QPushButton* remove;
};

// The example zone's panel, with the Hosts page in front and example.com chosen.
void WithExampleHosts(BeginnerRoot& root, const std::function<void(HostsPage&)>& steps) {
    // Of these three zones the page should offer one: the secondary and the reverse zone are there
    // to be left out.
    root.writeBoot("primary example.com example.com.db\n"
                   "secondary example.org 10.0.0.1 example.org.bak\n"
                   "primary 1.168.192.in-addr.arpa 192.168.1.db\n");
    root.writeZone("example.com.db", kExampleZone);
    WithBeginnerPanel([&](MyPropSheet& sheet) {
        // The page is shown before its controls are looked up, and the domain is chosen before the
        // steps run. The HostsPage lives in this call, so the steps must not keep a reference to
        // it.
        HostsPage hosts(ShowPage(sheet, kHostsPage));
        Choose(hosts.domains, "example.com");
        steps(hosts);
    });
}

bool Has(const CZone& zone, const std::string& record) {
    const std::vector<std::string> records = Records(zone);
    return std::find(records.begin(), records.end(), record) != records.end();
}

TEST(HostsPage, OnlyPrimaryForwardDomainsAreOfferedAndEachHostIsListedOnce) {
    BeginnerRoot root;
    WithExampleHosts(root, [](HostsPage& hosts) {
        EXPECT_EQ(Entries(hosts.domains), QStringList{"example.com"});
        EXPECT_EQ(Lines(hosts.hosts), QStringList{"mail.example.com"});
        SelectLine(hosts.hosts, "mail.example.com");
        EXPECT_EQ(hosts.name->text(), "mail");
        const std::vector<std::string> records = Records(*FindZone("example.com"));
        const auto first = std::find_if(records.begin(), records.end(), [](const std::string& r) {
            return r.rfind("mail.example.com A ", 0) == 0;
        });
        ASSERT_NE(first, records.end());
        // The prefix matched above is 19 characters long, 16 for the name and 3 for " A ", so the
        // rest of the record is the address.
        EXPECT_EQ(hosts.address->text().toStdString(), first->substr(19)) << "its first address";
        EXPECT_TRUE(hosts.name->isReadOnly());
        EXPECT_FALSE(hosts.add->isEnabled());
        EXPECT_TRUE(hosts.box("www")->isChecked());
        EXPECT_FALSE(hosts.box("ftp")->isChecked());
    });
}

TEST(HostsPage, AddingAHostSelectsItAndARelativeOrAbsoluteNameIsQualified) {
    BeginnerRoot root;
    WithExampleHosts(root, [](HostsPage& hosts) {
        hosts.addHost("pc1", "10.1.2.7");
        CZone& zone = *FindZone("example.com");
        EXPECT_TRUE(Has(zone, "pc1.example.com A 10.1.2.7"));
        EXPECT_EQ(hosts.hosts->text(hosts.hosts->currentSelection()), "pc1.example.com");
        EXPECT_EQ(hosts.info("CPU :")->windowText(), "");
        EXPECT_FALSE(hosts.box("ftp")->isChecked());
        EXPECT_TRUE(IsModified());

        // The final dot makes the name absolute, so the owner is "outside" alone, whereas "pc1"
        // above had example.com appended.
        hosts.addHost("outside.", "10.1.2.8");
        EXPECT_TRUE(Has(zone, "outside A 10.1.2.8"));
    });
}

TEST(HostsPage, AnInvalidAddressAddsNothing) {
    BeginnerRoot root;
    WithExampleHosts(root, [](HostsPage& hosts) {
        ui::MessageBoxRecorder boxes;
        const int records = FindZone("example.com")->records.GetCount();
        // 300 is above 255, the largest value one part of an IPv4 address can hold.
        hosts.addHost("pc1", "10.1.2.300");
        EXPECT_EQ(boxes.lastText(), "\"10.1.2.300\" is not a valid TCP/IP address !");
        EXPECT_EQ(FindZone("example.com")->records.GetCount(), records);
        EXPECT_EQ(Lines(hosts.hosts), QStringList{"mail.example.com"});
        EXPECT_FALSE(IsModified());
    });
}

TEST(HostsPage, TheBoxesMakeAndRemoveAliasesAndHostInformationNeedsBothTexts) {
    BeginnerRoot root;
    WithExampleHosts(root, [](HostsPage& hosts) {
        CZone& zone = *FindZone("example.com");
        SelectLine(hosts.hosts, "mail.example.com");
        Click(hosts.box("ftp"));
        Click(hosts.box("www"));
        hosts.typeInfo("CPU :", "VAX");
        Click(hosts.save);
        EXPECT_TRUE(Has(zone, "ftp.example.com CNAME mail.example.com"));
        EXPECT_FALSE(Has(zone, "www.example.com CNAME mail.example.com"));
        // The ftp alias came and the www alias went, which leaves the 9 records the zone starts
        // with; a host information record would make it 10.
        EXPECT_EQ(Records(zone).size(), 9u) << "a CPU alone gives no host information";

        SelectLine(hosts.hosts, "mail.example.com");
        EXPECT_TRUE(hosts.box("ftp")->isChecked());
        hosts.typeInfo("CPU :", "VAX");
        hosts.typeInfo("OS :", "VMS");
        Click(hosts.save);
        EXPECT_TRUE(Has(zone, "mail.example.com HINFO VAX VMS"));

        SelectLine(hosts.hosts, "mail.example.com");
        EXPECT_EQ(hosts.info("OS :")->windowText(), "VMS");
        // Emptying one of the two texts takes the whole HINFO record away, although the CPU text
        // is still there.
        hosts.typeInfo("OS :", "");
        Click(hosts.box("ftp"));
        Click(hosts.save);
        EXPECT_FALSE(Has(zone, "mail.example.com HINFO VAX VMS"));
        EXPECT_FALSE(Has(zone, "ftp.example.com CNAME mail.example.com"));
    });
}

TEST(HostsPage, AnAliasAnotherNameAlreadyHoldsIsRefusedOnce) {
    struct Case {
        const char* box;
        const char* message;
    };
    // The holders differ in kind: www is an alias of mail, so the message names its target, while
    // news is a host with an address of its own, so the message names news itself.
    const Case cases[] = {
        {"www", "Alias \"www.example.com\" is already used by \"mail.example.com\" !"},
        {"news", "Alias \"news.example.com\" is already used by \"news.example.com\" !"},
    };
    for (const Case& c : cases) {
        BeginnerRoot root;
        WithExampleHosts(root, [&](HostsPage& hosts) {
            hosts.addHost("news", "10.1.2.9");
            hosts.addHost("pc1", "10.1.2.7");
            // Both hosts are in before the snapshot and the recorder, so the changes and messages
            // counted below come from the boxes and Save alone. pc1 was added last and is the host
            // being edited.
            const std::vector<std::string> before = Records(*FindZone("example.com"));
            ui::MessageBoxRecorder boxes;
            Click(hosts.box(c.box));
            Click(hosts.box("ftp"));
            Click(hosts.save);
            ASSERT_EQ(boxes.messages().size(), 1u);
            EXPECT_EQ(boxes.lastText(), c.message);

            std::vector<std::string> after = Records(*FindZone("example.com"));
            const auto ftp =
                std::find(after.begin(), after.end(), "ftp.example.com CNAME pc1.example.com");
            ASSERT_NE(ftp, after.end()) << "the other box is stored";
            // Without the one expected alias the records must equal the snapshot element by
            // element, order included.
            after.erase(ftp);
            EXPECT_EQ(after, before);
            SelectLine(hosts.hosts, "pc1.example.com");
            EXPECT_FALSE(hosts.box(c.box)->isChecked());
        });
    }
}

// A real message box takes the focus from the page, which stores the host
// information when it loses the focus: the refusal is shown once all the same.
TEST(HostsPage, TheFocusTheRefusalTakesDoesNotStoreAgain) {
    BeginnerRoot root;
    WithExampleHosts(root, [](HostsPage& hosts) {
        hosts.addHost("pc1", "10.1.2.7");
        auto* sheet = qobject_cast<ui::PropertySheet*>(hosts.page->window());
        ASSERT_NE(sheet, nullptr);
        sheet->activateWindow();
        // Qt reports a focus widget only in the active window, so the focus checks below depend on
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        QWidget* outside = sheet->button(ui::kSheetCancel);
        ASSERT_NE(outside, nullptr);
        ASSERT_FALSE(hosts.page->isAncestorOf(outside));
        std::vector<std::string> shown;
        // The function returns an answer, so it can use EXPECT but not ASSERT, which needs a void
        // return. It refers to locals of this lambda, hence the previous function is put back
        // before they go out of scope.
        const auto previous = ui::SetMessageBoxFunction([&](const platform::Message& message) {
            shown.push_back(message.text);
            QWidget* had = QApplication::focusWidget();
            outside->setFocus();
            EXPECT_NE(QApplication::focusWidget(), had) << "the focus moved";
            return platform::kAnswerOk;
        });
        Click(hosts.box("www"));
        Click(hosts.save);
        ui::SetMessageBoxFunction(previous);
        EXPECT_EQ(shown.size(), 1u);
        // The 9 records of the zone and the address of pc1 make 10; the refused www alias adds
        // none.
        EXPECT_EQ(Records(*FindZone("example.com")).size(), 10u) << "only the host was added";
    });
}

TEST(HostsPage, DeletingAHostTakesItsRecordsAndAliasesButNotOtherHostsAliases) {
    BeginnerRoot root;
    WithExampleHosts(root, [](HostsPage& hosts) {
        hosts.addHost("pc1", "10.1.2.7");
        // These edits are still pending when pc1 is added again: the Save at the start of addHost
        // stores the alias and the host information first.
        Click(hosts.box("ftp"));
        hosts.typeInfo("CPU :", "VAX");
        hosts.typeInfo("OS :", "VMS");
        // Added again, the host has a second line naming the same owner.
        hosts.addHost("pc1", "10.1.2.8");
        Click(hosts.save);
        SelectLine(hosts.hosts, "pc1.example.com");
        Click(hosts.remove);
        CZone& zone = *FindZone("example.com");
        // The search runs over the whole record text, so it finds pc1 as an owner and also as the
        // target of an alias.
        for (const std::string& record : Records(zone))
            EXPECT_EQ(record.find("pc1"), std::string::npos) << record;
        EXPECT_TRUE(Has(zone, "www.example.com CNAME mail.example.com"));
        EXPECT_EQ(Lines(hosts.hosts), QStringList{"mail.example.com"});
    });
}

TEST(HostsPage, ADomainDeletedOnTheDomainsPageIsNotUsedAgain) {
    BeginnerRoot root;
    root.writeBoot("primary example.com example.com.db\n");
    root.writeZone("example.com.db", kExampleZone);
    WithBeginnerPanel([](MyPropSheet& sheet) {
        HostsPage hosts(ShowPage(sheet, kHostsPage));
        Choose(hosts.domains, "example.com");
        SelectLine(hosts.hosts, "mail.example.com");
        // No Save follows, so the change of page below is what has to store this alias.
        Click(hosts.box("ftp"));

        QWidget* domainsPage = ShowPage(sheet, kDomainsPage);
        EXPECT_TRUE(Has(*FindZone("example.com"), "ftp.example.com CNAME mail.example.com"))
            << "leaving the page stores the host";
        SelectLine(FindControl<ui::ListBox>(domainsPage, "Domain List"),
                   "example.com\tMaster Database");
        Click(Button(domainsPage, "domainDelete"));

        ShowPage(sheet, kHostsPage);
        // The pointers taken before the deletion are read again: the page must have dropped both
        // the domain and its host, and Apply must then leave nothing modified.
        EXPECT_TRUE(Entries(hosts.domains).isEmpty());
        EXPECT_TRUE(Lines(hosts.hosts).isEmpty());
        EXPECT_FALSE(hosts.name->isEnabled());
        sheet.pressApply();
        EXPECT_FALSE(IsModified());
    });
}

} // namespace
