/*
 * Checks how ReadNumberText and ReadSerialText turn typed text into a signed and an unsigned
 * 32-bit number, using one table for both.
 */
#include "pages/expert/record_edit_buffer.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordNumbers, LeadingBlanksASignAndTheDigitsAtTheStartCount) {
    struct Case {
        const char* text;
        std::int32_t number;
        std::uint32_t serial;
    };
    // Values out of range stop at the nearest limit: -7 is kept as a number but becomes 0 as a
    // serial.
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"  42abc", 42, 42},
        {"+5", 5, 5},
        {"-7", -7, 0},
        {"- 7", 0, 0},
        {"99999999999", 2147483647, 4294967295u},
        {"-99999999999", -2147483647 - 1, 0},
        {"4294967295", 2147483647, 4294967295u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadNumberText(c.text), c.number) << c.text;
        EXPECT_EQ(ReadSerialText(c.text), c.serial) << c.text;
    }
}

} // namespace
