/*
 * Checks that a message recorder captures what would be shown and returns its preset answer, here
 * No even for an Ok-only box.
 */
#include "test_support.h"

#include <gtest/gtest.h>

TEST(Messages, RecorderKeepsTextAndAnswers) {
    testing_support::MessageRecorder recorder(platform::kAnswerNo);
    EXPECT_EQ(platform::ShowMessage({"TList Error", "Error", platform::MessageButtons::Ok,
                                     platform::MessageIcon::Error}),
              platform::kAnswerNo);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, "TList Error");
}
