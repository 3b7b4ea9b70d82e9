/*
 * Tests message boxes in two ways: with a recorder alive, ShowMessageBox answers from it and the
 * recorder keeps the texts; without one, a real QMessageBox opens and a scheduled callback presses
 * its button.
 */
#include "modal_support.h"
#include "ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(MessageBox, TheRecorderAnswersAndKeepsEveryBox) {
    ui::MessageBoxRecorder recorder(platform::kAnswerNo);
    // A queued answer is used once and before the default, so the first box answers yes and the
    // second falls back to no.
    recorder.queueAnswer(platform::kAnswerYes);
    EXPECT_EQ(ui::ShowMessageBox("Quit now ?", "WARNING !", platform::MessageButtons::YesNo,
                                 platform::MessageIcon::Warning),
              platform::kAnswerYes);
    EXPECT_EQ(ui::ShowMessageBox("again", "WARNING !", platform::MessageButtons::YesNo),
              platform::kAnswerNo);
    ASSERT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(recorder.messages()[0].caption, "WARNING !");
    EXPECT_EQ(recorder.messages()[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(recorder.lastText(), "again");
}

TEST(MessageBox, TheRealBoxAnswersWithTheButtonPressed) {
    // Scheduled before the call, because ShowMessageBox does not return until the box is closed. A
    // failed ASSERT leaves only this lambda, and the helper then rejects the box.
    testing_support::OnNextModal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Retry <b>a.db</b> ?");
        // Texts with names typed or read from files are shown as written.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->windowTitle(), "Caption");
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(ui::ShowMessageBox("Retry <b>a.db</b> ?", "Caption",
                                 platform::MessageButtons::RetryCancel,
                                 platform::MessageIcon::Error),
              platform::kAnswerCancel);
}

} // namespace
