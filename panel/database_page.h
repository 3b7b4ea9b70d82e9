// The base of the pages of the two database panels. Every change of the
// model calls MarkPageModified(true); the Apply of any page saves the model
// once for the whole sheet (the first page to apply finds the modified flag
// set), with the beginner flag of its panel, and asks the service to reload.
// A beginner page asks before the sheet closes with unsaved changes.
#pragma once

#include "panel/panel_page.h"

enum class DatabaseMode { Beginner, Expert };

class CDatabasePage : public CPanelPage {
    Q_OBJECT

public:
    CDatabasePage(const QString& title, std::uint32_t helpContext, DatabaseMode mode,
                  QWidget* parent = nullptr);

    DatabaseMode mode() const { return m_mode; }

    // Marks the page changed or unchanged in its sheet (the Apply Now button
    // follows) and sets the process-wide modified flag the same.
    void MarkPageModified(bool changed);

    // The shared Apply: when the modified flag is set, Save of the model (1
    // for a beginner page, 0 for an expert one); when that succeeds, the flag
    // cleared and the reload request 129 sent (its result not examined).
    // Answers whether it saved. A failed save has reported itself and keeps
    // the flag and Apply Now, so a later Apply tries again; the other pages of
    // the same Apply do not.
    bool SaveModel();

protected:
    // SaveModel, then success in every case: the sheet goes on.
    bool onApply() override;
    // Beginner pages: with the flag set, "Quit now ?" (OK closes, Cancel stays).
    bool onQueryCancel() override;

private:
    DatabaseMode m_mode;
};

// The beginner quit warning and its caption.
inline constexpr const char* kQuitWarningText =
    "You are about to quit without saving your modifications...\n\nQuit now ?";
inline constexpr const char* kQuitWarningCaption = "WARNING !";
