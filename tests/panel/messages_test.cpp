#include "panel/panel_app.h"
#include "ui/message_box.h"

#include <gtest/gtest.h>

namespace {

// The library routes the data core's boxes to its own, so one recorder sees
// the boxes of both.
TEST(PanelMessages, TheDataCoresBoxesReachTheSameRecorder) {
    PanelApp();
    ui::MessageBoxRecorder recorder(platform::kAnswerNo);
    const platform::Message message{"Can't create file \"x.db\", error : 13 !", "Error",
                                    platform::MessageButtons::YesNo, platform::MessageIcon::Error};
    EXPECT_EQ(platform::ShowMessage(message), platform::kAnswerNo);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.lastText(), message.text);
    EXPECT_EQ(recorder.messages()[0].caption, "Error");
}

} // namespace
