// The sheet every panel runs in: the standard buttons chosen by a mask, help
// from the application object, and the About entry on the sheet's menu.
#pragma once

#include "ui/property_sheet.h"

#include <functional>

class MyPropSheet : public ui::PropertySheet {
    Q_OBJECT

public:
    explicit MyPropSheet(const QString& title);

    void ShowOKButton(bool show);
    void ShowApplyButton(bool show);
    // Runs the sheet modally and answers its result.
    int DoModal();
    // A command of the sheet's window menu; kAboutCommand opens the About box.
    void OnSysCommand(unsigned command);

    // Bit 1 OK, bit 2 Cancel, bit 4 Apply Now.
    unsigned m_nButtonMask = ui::kSheetOk | ui::kSheetCancel | ui::kSheetApply;

    static constexpr unsigned kAboutCommand = 16;

    // Tests and the screenshot tool drive the sheet themselves: while a runner
    // is set, DoModal shows the sheet, hands it to the runner and answers the
    // runner's result instead of running a modal loop.
    using Runner = std::function<int(MyPropSheet&)>;
    static void SetRunnerForTesting(Runner runner);

private:
    void OnInitDialog();
};
