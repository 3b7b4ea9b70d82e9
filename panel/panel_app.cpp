#include "panel/panel_app.h"

#include "platform/data_directory.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QTextBrowser>
#include <QUrl>
#include <filesystem>

namespace {

// Qt keeps references to the arguments for the life of the application.
int g_nAppArgc = 1;
char g_szAppName[] = "corvanepanels";
char* g_pAppArgv[] = {g_szAppName, nullptr};

} // namespace

CPanelApp theApp;

CPanelApp& PanelApp() {
    return theApp;
}

CPanelApp::CPanelApp() : m_strHelpFile(platform::DataDirectory() + "/help") {
    // The data core's messages show as the panels' own boxes.
    platform::SetMessageHandler(
        [](const platform::Message& message) { return ui::ShowMessageBox(message); });
}

CPanelApp::~CPanelApp() = default;

std::string CPanelApp::helpTopicPath(std::uint32_t context) const {
    const std::string topic = m_strHelpFile + "/" + std::to_string(context) + ".html";
    // No page set a context yet, or one without a topic: the index.
    if (context == 0 || !std::filesystem::exists(topic))
        return m_strHelpFile + "/index.html";
    return topic;
}

void CPanelApp::OnHelp() {
    if (!m_helpWindow) {
        // A child of the modal sheet, so that the sheet's modality leaves it usable.
        m_helpWindow = new QTextBrowser(QApplication::activeModalWidget());
        m_helpWindow->setWindowFlag(Qt::Window);
        m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_helpWindow->setWindowTitle(QStringLiteral("Corvane Help"));
        m_helpWindow->resize(520, 420);
        m_helpWindow->setSearchPaths({QString::fromStdString(m_strHelpFile)});
    }
    m_helpWindow->setSource(
        QUrl::fromLocalFile(QString::fromStdString(helpTopicPath(m_nHelpContext))));
    m_helpWindow->show();
    m_helpWindow->raise();
}

void CPanelApp::EnsureApplication() {
    if (QApplication::instance() != nullptr)
        return;
    m_ownApplication = std::make_unique<QApplication>(g_nAppArgc, g_pAppArgv);
}
