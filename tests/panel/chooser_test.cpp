// The host's chooser, shown when no panel is named: a button per panel with
// the host's texts; a click runs that panel, and an entry point the library
// lacks is said in a message instead.
#include "chooser_window.h"
#include "modal_support.h"
#include "panel_test_support.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QPushButton* Button(const QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

const char* const kButtons[] = {"DNS Database (Beginner)", "DNS Database (Advanced)",
                                "DNS Controls"};

TEST(Chooser, OffersEveryPanelWithItsDescription) {
    PanelLibrary library;
    ChooserWindow chooser(library);
    EXPECT_EQ(chooser.windowTitle(), "Corvane Panels");
    for (const char* text : kButtons)
        EXPECT_NE(Button(chooser, text), nullptr) << text;
    QStringList descriptions;
    for (const QLabel* label : chooser.findChildren<QLabel*>())
        descriptions << label->text();
    EXPECT_TRUE(descriptions.contains("Configures the Domain Name Server Databases"));
    EXPECT_TRUE(descriptions.contains("Starts, stops and controls the Domain Name Server"));
    ASSERT_NE(Button(chooser, "Close"), nullptr);
    chooser.show();
    Button(chooser, "Close")->click();
    EXPECT_FALSE(chooser.isVisible());
}

// A library that was not loaded has no entry point: each button says which
// one is missing.
TEST(Chooser, AMissingEntryPointIsSaidInAMessage) {
    const PanelLibrary none;
    ChooserWindow chooser(none);
    const std::pair<const char*, const char*> expected[] = {
        {kButtons[0], "The panel library has no CallDNSBeginnerPanel."},
        {kButtons[1], "The panel library has no CallDNSExpertPanel."},
        {kButtons[2], "The panel library has no CallDNSServicePanel."},
    };
    for (const auto& [button, message] : expected) {
        QString text;
        testing_support::OnNextModal([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                text = box->text();
        });
        Button(chooser, button)->click();
        EXPECT_EQ(text, message) << button;
    }
}

// A click runs the panel of the loaded library: here the controls sheet.
TEST(Chooser, AClickRunsThatPanel) {
    testing_support::ServiceRoot root;
    PanelLibrary library;
    std::string error;
    ASSERT_TRUE(library.open(error)) << error;
    ChooserWindow chooser(library);
    QString title;
    testing_support::OnNextModal([&](QWidget* modal) {
        if (modal)
            title = modal->windowTitle();
    });
    Button(chooser, "DNS Controls")->click();
    EXPECT_EQ(title, "Corvane Controls");
}

} // namespace
