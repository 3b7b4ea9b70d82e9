// The advanced panel on a machine root of its own: a named.boot that the test
// writes, a database directory beside it, the fake service running (so that
// a reload request reaches it), and the controls found as a user finds them,
// by their labels.
#pragma once

#include "panel/entry_points.h"
#include "panel_test_support.h"
#include "ui/list_box.h"
#include "ui/message_box.h"
#include "widget_finder.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

namespace expert_testing {

class ExpertPanel : public ::testing::Test {
protected:
    ExpertPanel() {
        std::filesystem::create_directories(etc());
        std::filesystem::create_directories(database());
        service_.setState("running");
        auto tcpip = platform::SettingsKey::Create(platform::kTcpipKeyPath);
        EXPECT_TRUE(tcpip && tcpip->WriteString("Hostname", "ns1") &&
                    tcpip->WriteString("Domain", "example.com"));
    }
    ~ExpertPanel() override {
        std::filesystem::current_path(std::filesystem::temp_directory_path());
    }

    std::string etc() const { return service_.root() + "/system32/drivers/etc"; }
    std::string bootPath() const { return etc() + "/named.boot"; }
    std::string database() const { return service_.root() + "/dns"; }
    std::string databaseFile(const std::string& name) const { return database() + "/" + name; }

    // named.boot with the database directory first, then `lines`.
    void WriteBoot(const std::string& lines) const { WriteBoot(lines, database()); }
    void WriteBoot(const std::string& lines, const std::string& directory) const {
        testing_support::WriteFile(bootPath(), "directory " + directory + "\n" + lines);
    }
    std::string Boot() const { return testing_support::ReadFile(bootPath()); }
    int ReloadRequests() const {
        int count = 0;
        const std::string calls = service_.calls();
        for (std::size_t at = calls.find("control 129"); at != std::string::npos;
             at = calls.find("control 129", at + 1))
            ++count;
        return count;
    }

    void Run(const std::function<void(MyPropSheet&)>& steps) const {
        ASSERT_EQ(testing_support::RunPanel(CallDNSExpertPanel, steps), 1);
    }

    testing_support::ServiceRoot service_;
    ui::MessageBoxRecorder boxes_;
};

// Activates the page of class Page as a click on its tab does.
template <class Page> Page& Show(MyPropSheet& sheet) {
    for (int i = 0; i < sheet.pageCount(); ++i) {
        if (auto* page = qobject_cast<Page*>(sheet.page(i))) {
            EXPECT_TRUE(sheet.setActivePage(i));
            return *page;
        }
    }
    ADD_FAILURE() << "no such page";
    return *qobject_cast<Page*>(sheet.page(0));
}

// The one child of `parent` of class Widget whose accessible name (its label's
// text), or else object name, is `name`. A combo box answers a screen reader
// with its current text on Linux, so the name it was given counts too.
template <class Widget> Widget* Named(QWidget* parent, const QString& name) {
    Widget* found = nullptr;
    for (Widget* each : parent->findChildren<Widget*>()) {
        if (testing_support::AccessibleName(each) != name && each->accessibleName() != name &&
            each->objectName() != name)
            continue;
        EXPECT_EQ(found, nullptr) << "two controls named " << name.toStdString();
        found = each;
    }
    EXPECT_NE(found, nullptr) << "no control named " << name.toStdString();
    return found;
}

inline QGroupBox* Group(QWidget* page, const QString& title) {
    for (QGroupBox* group : page->findChildren<QGroupBox*>()) {
        if (group->title() == title)
            return group;
    }
    ADD_FAILURE() << "no group " << title.toStdString();
    return nullptr;
}

// A button of a group by its text.
inline QAbstractButton* Button(QWidget* group, const QString& text) {
    for (QAbstractButton* button : group->findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

inline void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the field's text as a user does: select all, then type.
inline void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

inline void ClickLine(ui::ListBox* list, int line) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->lineRect(line).center());
}

inline void DoubleClickLine(ui::ListBox* list, int line) {
    ClickLine(list, line);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->lineRect(line).center());
}

inline std::vector<std::string> Lines(const ui::ListBox* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->text(i).toStdString());
    return lines;
}

inline int LineOf(const ui::ListBox* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->text(i) == text)
            return i;
    }
    ADD_FAILURE() << "no line " << text.toStdString();
    return -1;
}

} // namespace expert_testing
