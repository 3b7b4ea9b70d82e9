// The application object of the panel library: one for the life of the loaded
// library. It holds the help (a folder of topics, one per help context), the
// help context of the page activated last and the product texts, and it makes
// the Qt application the dialogs need when the host has none.
#pragma once

#include <QPointer>
#include <QTextBrowser>
#include <cstdint>
#include <memory>
#include <string>

class QApplication;

class CPanelApp {
public:
    CPanelApp();
    ~CPanelApp();
    CPanelApp(const CPanelApp&) = delete;
    CPanelApp& operator=(const CPanelApp&) = delete;

    void SetHelpContext(std::uint32_t context) { m_nHelpContext = context; }
    // Opens the topic of m_nHelpContext in the help window.
    void OnHelp();

    // The folder of help topics.
    const std::string& helpFile() const { return m_strHelpFile; }
    // The topic file of a help context; the index for 0 or a context without a topic.
    std::string helpTopicPath(std::uint32_t context) const;
    // The help window while it is open (null otherwise).
    QTextBrowser* helpWindow() const { return m_helpWindow; }

    // The host's Qt application, or one made here the first time a sheet is
    // about to run.
    void EnsureApplication();

    std::uint32_t m_nHelpContext = 0;

private:
    std::string m_strHelpFile;
    std::unique_ptr<QApplication> m_ownApplication;
    QPointer<QTextBrowser> m_helpWindow;
};

// The application object.
CPanelApp& PanelApp();
