/*
 * Builds a panel's sheet and runs it modally. The Show methods only edit the button mask; DoModal
 * applies it and adds the About entry before the sheet appears, so choose the buttons before
 * calling it.
 */
#include "panel/my_prop_sheet.h"

#include "panel/about_dlg.h"
#include "panel/panel_app.h"

namespace {

// String 57670 of the system's texts.
const char* const kAboutMenuText = "&About DNS Control Panel";

MyPropSheet::Runner& CurrentRunner() {
    static MyPropSheet::Runner runner;
    return runner;
}

} // namespace

MyPropSheet::MyPropSheet(const QString& title) : ui::PropertySheet(title) {
    setHelpHandler([] { PanelApp().OnHelp(); });
}

void MyPropSheet::ShowOKButton(bool show) {
    m_nButtonMask = show ? (m_nButtonMask | ui::kSheetOk) : (m_nButtonMask & ~ui::kSheetOk);
}

void MyPropSheet::ShowApplyButton(bool show) {
    m_nButtonMask = show ? (m_nButtonMask | ui::kSheetApply) : (m_nButtonMask & ~ui::kSheetApply);
}

int MyPropSheet::DoModal() {
    OnInitDialog();
    if (CurrentRunner()) {
        show();
        const int result = CurrentRunner()(*this);
        // A runner may return with the sheet still open; closing it here leaves the runner's
        // result unchanged.
        if (isVisible())
            done(Rejected);
        return result;
    }
    return exec();
}

void MyPropSheet::OnInitDialog() {
    const QString about = QString::fromUtf8(kAboutMenuText);
    if (!about.isEmpty())
        addMenuCommand(about, [this] { OnSysCommand(kAboutCommand); });
    setButtonMask(m_nButtonMask);
}

void MyPropSheet::OnSysCommand(unsigned command) {
    // The low four bits are ignored: 16 to 31 all give 16 and open the box, 32 does not.
    if ((command & 0xFFF0) != kAboutCommand)
        return;
    CAboutDlg about;
    about.exec();
}

void MyPropSheet::SetRunnerForTesting(Runner runner) {
    CurrentRunner() = std::move(runner);
}
