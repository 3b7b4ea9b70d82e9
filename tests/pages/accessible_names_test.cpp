// Screen readers and desktop automation find the panels' controls by name: every button, edit
// field, list and combo box has one, its label's text.
#include "panel/entry_points.h"
#include "panel_test_support.h"
#include "widget_finder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

using testing_support::AccessibleName;

QString WithoutMnemonic(QString text) {
    return text.remove(QRegularExpression("&(?!&)"));
}

// The text a person reads for the control: its label's, or a button's own.
QString LabelText(QWidget* control) {
    for (QLabel* label : control->window()->findChildren<QLabel*>()) {
        if (label->buddy() == control)
            return WithoutMnemonic(label->text());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return WithoutMnemonic(button->text());
    return QString();
}

bool IsControl(QWidget* widget) {
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget);
}

// Every control of every page of the panel that `entry` opens; answers their names.
std::vector<std::string> CheckNames(void (*entry)()) {
    std::vector<std::string> named;
    testing_support::RunPanel(entry, [&](MyPropSheet& sheet) {
        for (int page = 0; page < sheet.pageCount(); ++page) {
            EXPECT_TRUE(sheet.setActivePage(page));
            for (QWidget* widget : sheet.findChildren<QWidget*>()) {
                // A combo box's list and an edit field inside a combo box are its own.
                if (!IsControl(widget) || !widget->isVisibleTo(&sheet) ||
                    qobject_cast<QComboBox*>(widget->parentWidget()))
                    continue;
                const QString name = AccessibleName(widget);
                EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className() << " on page "
                                             << sheet.page(page)->title().toStdString();
                const QString label = LabelText(widget);
                if (!label.isEmpty()) {
                    EXPECT_EQ(name.toStdString(), label.toStdString());
                }
                named.push_back(name.toStdString());
            }
        }
    });
    return named;
}

TEST(AccessibleNames, EveryControlOfTheControlsPanelIsNamedByItsLabel) {
    testing_support::ServiceRoot root;
    const std::vector<std::string> named = CheckNames(CallDNSServicePanel);
    // The arrow buttons show no text: their names say what they do.
    for (const char* name : {"Interval up", "Interval down", "Interval in minutes", "Start"})
        EXPECT_NE(std::find(named.begin(), named.end(), name), named.end()) << name;
}

TEST(AccessibleNames, EveryControlOfTheAdvancedPanelIsNamedByItsLabel) {
    testing_support::ServiceRoot root;
    root.copyDemoDatabase();
    const std::vector<std::string> named = CheckNames(CallDNSExpertPanel);
    for (const char* name : {"Directories", "Sort IP mask", "Bogus server IP address", "No Recurse",
                             "Domain Name", "File Name", "Source IP", "Backup file", "XFRNets",
                             "Forwarders", "No Forward", "Slave Only", "Query Log"})
        EXPECT_NE(std::find(named.begin(), named.end(), name), named.end()) << name;
}

TEST(AccessibleNames, EveryControlOfTheBeginnerPanelIsNamedByItsLabel) {
    testing_support::ServiceRoot root;
    root.copyDemoDatabase();
    const std::vector<std::string> named = CheckNames(CallDNSBeginnerPanel);
    for (const char* name : {"Domain to modify :", "Host names", "Host name", "IP Address"})
        EXPECT_NE(std::find(named.begin(), named.end(), name), named.end()) << name;
}

} // namespace
