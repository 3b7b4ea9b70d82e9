/*
 * Checks that Help shows the topic of the current context. Activating a page puts its help id into
 * PanelApp().m_nHelpContext, and the help button then loads the topic for that id into the help
 * window. A context without a topic leads to index.html instead. The last test holds the topic
 * files against the index.
 */
#include "panel/entry_points.h"
#include "panel/panel_app.h"
#include "panel_test_support.h"

#include <QPushButton>
#include <QUrl>

namespace {

using testing_support::RunPanel;
using testing_support::ServiceRoot;

TEST(Help, EachControlsPageOpensTheTopicOfItsContext) {
    ServiceRoot root;
    // In tab order, because the page index picks the context: the first page has 10000 and the
    // fifth 14000.
    const std::uint32_t contexts[] = {10000, 11000, 12000, 13000, 14000};
    RunPanel(CallDNSServicePanel, [&](MyPropSheet& sheet) {
        for (int i = 0; i < sheet.pageCount(); ++i) {
            // Has to come before the click, since the button goes by the context that activation
            // sets.
            ASSERT_TRUE(sheet.setActivePage(i));
            EXPECT_EQ(PanelApp().m_nHelpContext, contexts[i]);
            EXPECT_EQ(sheet.page(i)->helpId(), contexts[i]);
            sheet.helpButton()->click();
            ASSERT_NE(PanelApp().helpWindow(), nullptr);
            EXPECT_EQ(PanelApp().helpWindow()->source().toLocalFile().toStdString(),
                      PanelApp().helpTopicPath(contexts[i]));
            EXPECT_TRUE(PanelApp().helpWindow()->toPlainText().contains(sheet.page(i)->title()))
                << contexts[i];
        }
    });
}

TEST(Help, WithoutAPageContextHelpOpensTheIndex) {
    // 0 stands for no context and 99999 for one that has no topic; both must end at the index.
    for (const std::uint32_t context : {0u, 99999u}) {
        PanelApp().SetHelpContext(context);
        PanelApp().OnHelp();
        ASSERT_NE(PanelApp().helpWindow(), nullptr);
        EXPECT_EQ(PanelApp().helpWindow()->source().toLocalFile().toStdString(),
                  PanelApp().helpFile() + "/index.html")
            << context;
        EXPECT_FALSE(PanelApp().helpWindow()->toPlainText().isEmpty());
    }
    // Closed here so that the window does not stay open into later tests.
    PanelApp().helpWindow()->close();
}

TEST(Help, EveryPageContextHasATopicAndTheIndexNamesThem) {
    const std::string index = testing_support::ReadFile(PanelApp().helpFile() + "/index.html");
    for (const std::uint32_t context :
         {10000, 11000, 12000, 13000, 14000, 20000, 21000, 22000, 30000, 31000, 32000, 33000}) {
        EXPECT_TRUE(std::filesystem::exists(PanelApp().helpTopicPath(context))) << context;
        // The index has to mention the file name, such as 10000.html, and not just the number.
        EXPECT_NE(index.find(std::to_string(context) + ".html"), std::string::npos) << context;
    }
}

} // namespace
