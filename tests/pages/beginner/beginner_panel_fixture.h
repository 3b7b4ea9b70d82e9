// The beginner panel on a machine root of its own: a boot file and zone files
// written by the test, the TCP/IP names, and the user's gestures on the real
// widgets of the pages.
#pragma once

#include "model/boot_file.h"
#include "model/zone.h"
#include "panel/entry_points.h"
#include "panel/invocation_state.h"
#include "panel_test_support.h"
#include "ui/combo_box.h"
#include "ui/list_box.h"
#include "widget_finder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace testing_support {

class BeginnerRoot : public ServiceRoot {
public:
    BeginnerRoot() { std::filesystem::create_directories(etc()); }

    std::string etc() const { return root() + "/system32/drivers/etc"; }
    std::string file(const std::string& name) const { return etc() + "/" + name; }

    // named.boot with the database directory and `zones` (boot-file lines).
    void writeBoot(const std::string& zones) const {
        WriteFile(file("named.boot"), "directory %SystemRoot%/system32/drivers/etc\n" + zones);
    }
    void writeZone(const std::string& name, const std::string& text) const {
        WriteFile(file(name), text);
    }
    // The TCP/IP key with the values given; an empty text leaves its value out.
    void setTcpip(const std::string& hostname, const std::string& domain) const {
        std::string key =
            "\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters]\n";
        if (!hostname.empty())
            key += "\"Hostname\"=\"" + hostname + "\"\n";
        if (!domain.empty())
            key += "\"Domain\"=\"" + domain + "\"\n";
        WriteFile(registry(), ReadFile(registry()) + key);
    }
    // How many reload requests the service received.
    int reloads() const {
        const std::string all = calls();
        int count = 0;
        for (std::size_t at = all.find("control 129"); at != std::string::npos;
             at = all.find("control 129", at + 1))
            ++count;
        return count;
    }
};

// A zone of example.com as a user's site has it: the apex, two name servers,
// a default address and a mail gateway, localhost, a host with two addresses
// and an alias of it.
inline const char* const kExampleZone = "@ IN SOA ns1.example.com. hostmaster.ns1.example.com. "
                                        "( 1 10800 3600 691200 86400 )\n"
                                        "  IN NS ns1.example.com.\n"
                                        "  IN NS ns2.example.com.\n"
                                        "  IN A 10.0.0.5\n"
                                        "  IN MX 10 mail.example.com.\n"
                                        "localhost IN A 127.0.0.1\n"
                                        "mail IN A 10.1.2.3\n"
                                        "mail IN A 10.1.2.4\n"
                                        "www IN CNAME mail.example.com.\n";

enum BeginnerPageIndex { kDomainsPage = 0, kHostsPage = 1, kDefaultsPage = 2 };

// Runs the beginner panel; `steps` gets the sheet once it is shown.
inline void WithBeginnerPanel(const std::function<void(MyPropSheet&)>& steps) {
    EXPECT_EQ(RunPanel(CallDNSBeginnerPanel, steps), 1);
}

// The page in front after activating it as a click on its tab does.
inline QWidget* ShowPage(MyPropSheet& sheet, int index) {
    EXPECT_TRUE(sheet.setActivePage(index));
    return sheet.page(index);
}

template <class T> T* Control(QWidget* page, const char* objectName) {
    T* found = page->findChild<T*>(QString::fromLatin1(objectName));
    EXPECT_NE(found, nullptr) << "no control " << objectName;
    return found;
}

// A combo box by its label: a screen reader on Linux names a combo box by its
// text, so the label given to it is asked for itself.
inline ui::ComboBox* Combo(QWidget* page, const QString& label) {
    ui::ComboBox* found = nullptr;
    for (ui::ComboBox* box : page->findChildren<ui::ComboBox*>()) {
        if (box->accessibleName() == label) {
            EXPECT_EQ(found, nullptr) << "two boxes named " << label.toStdString();
            found = box;
        }
    }
    EXPECT_NE(found, nullptr) << "no box named " << label.toStdString();
    return found;
}

inline QPushButton* Button(QWidget* page, const char* objectName) {
    return Control<QPushButton>(page, objectName);
}

inline void Click(QAbstractButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString() << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

inline void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

inline QStringList Lines(const ui::ListBox* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->text(i);
    return lines;
}

inline QStringList Entries(const ui::ComboBox* box) {
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->text(i);
    return entries;
}

// Clicks the line whose text is `text`.
inline void SelectLine(ui::ListBox* list, const QString& text) {
    const int line = list->findStringExact(text);
    ASSERT_GE(line, 0) << "no line " << text.toStdString();
    list->scrollTo(list->model()->index(line, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->lineRect(line).center());
    ASSERT_EQ(list->currentSelection(), line);
}

// Opens the drop-down (which the page may fill), then chooses `text` with the
// keyboard.
inline void Choose(ui::ComboBox* box, const QString& text) {
    box->showPopup();
    box->hidePopup();
    const int entry = box->findStringExact(text);
    ASSERT_GE(entry, 0) << "no entry " << text.toStdString();
    box->setFocus();
    for (int step = 0; step <= box->count() && box->currentSelection() != entry; ++step)
        QTest::keyClick(box, box->currentSelection() < entry ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(box->currentSelection(), entry);
}

inline CZone* FindZone(const std::string& domain) {
    for (int i = 0; i < g_pBootFile->zones.GetCount(); ++i) {
        auto* zone = ElementAt<CZone>(g_pBootFile->zones, i);
        if (zone->domain == domain)
            return zone;
    }
    return nullptr;
}

// The zone's records as "owner TYPE data", in their order.
inline std::vector<std::string> Records(const CZone& zone) {
    std::vector<std::string> lines;
    for (int i = 0; i < zone.records.GetCount(); ++i) {
        const CRR* record = ElementAt<CRR>(zone.records, i);
        std::string data = record->address ? record->address->GetText() : record->data1;
        if (record->recordType == kTypeMx)
            data = std::to_string(record->preference) + " " + data;
        if (!record->data2.empty())
            data += " " + record->data2;
        std::string type = record->GetTypeName();
        for (char& c : type)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        lines.push_back(record->ownerName + " " + type + " " + data);
    }
    return lines;
}

} // namespace testing_support
