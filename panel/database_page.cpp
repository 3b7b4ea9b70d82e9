#include "panel/database_page.h"

#include "model/boot_file.h"
#include "panel/invocation_state.h"
#include "panel/service_channel.h"
#include "ui/message_box.h"
#include "ui/property_sheet.h"

CDatabasePage::CDatabasePage(const QString& title, std::uint32_t helpContext, DatabaseMode mode,
                             QWidget* parent)
    : CPanelPage(title, helpContext, parent), m_mode(mode) {}

void CDatabasePage::MarkPageModified(bool changed) {
    setModified(changed);
    SetModified(changed);
}

namespace {

// The apply in which a save failed: the other pages of that apply do not try
// again, so the user sees the failure once.
unsigned g_nFailedApplyRound = 0;

} // namespace

bool CDatabasePage::SaveModel() {
    if (!IsModified() || g_pBootFile == nullptr)
        return false;
    const unsigned round = ui::PropertySheet::applyRound();
    if (round != 0 && round == g_nFailedApplyRound)
        return false;
    if (!g_pBootFile->Save(m_mode == DatabaseMode::Beginner ? 1 : 0)) {
        g_nFailedApplyRound = round;
        // Apply Now stays offered, for another try.
        setModified(true);
        return false;
    }
    MarkPageModified(false);
    SendServiceControl(platform::kControlReload);
    return true;
}

bool CDatabasePage::onApply() {
    SaveModel();
    return true;
}

bool CDatabasePage::onQueryCancel() {
    if (m_mode != DatabaseMode::Beginner || !IsModified())
        return true;
    return ui::ShowMessageBox(QString::fromLatin1(kQuitWarningText),
                              QString::fromLatin1(kQuitWarningCaption),
                              platform::MessageButtons::OkCancel,
                              platform::MessageIcon::Error) == platform::kAnswerOk;
}
