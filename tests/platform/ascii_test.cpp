// Letter case and character classes of ASCII only, whatever the locale: a
// byte of 0x80 or above is never a letter, a space or punctuation.
#include "platform/ascii.h"

#include <cctype>
#include <clocale>
#include <gtest/gtest.h>

namespace {

TEST(Ascii, ClassesAreThoseOfTheCLocaleForAsciiAndNoneAbove) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    for (int c = 0; c < 256; ++c) {
        const bool ascii = c < 0x80;
        EXPECT_EQ(platform::IsAsciiSpace(c), ascii && std::isspace(c) != 0) << c;
        EXPECT_EQ(platform::IsAsciiPunct(c), ascii && std::ispunct(c) != 0) << c;
        EXPECT_EQ(platform::IsAsciiDigit(c), ascii && std::isdigit(c) != 0) << c;
        EXPECT_EQ(platform::IsAsciiHexDigit(c), ascii && std::isxdigit(c) != 0) << c;
        const bool upper = ascii && std::isupper(c) != 0;
        EXPECT_EQ(platform::LowerAscii(static_cast<char>(c)), static_cast<char>(upper ? c + 32 : c))
            << c;
    }
    EXPECT_FALSE(platform::IsAsciiSpace(-1));
}

TEST(Ascii, ComparesWithAsciiLettersLowered) {
    struct Case {
        std::string_view before, after;
    };
    // '_' lies between the upper- and the lower-case letters, and an upper-case
    // letter orders as its lower case, after it; bytes above 0x7F order after
    // every ASCII byte, unfolded ("\xC9" is not "\xE9").
    const Case cases[] = {
        {"_x", "Zebra"},
        {"_x", "a"},
        {"abc", "ABCD"},
        {"z", "\xC3\x89"},
        {"\xC9", "\xE9"},
        {"", "a"},
        {"ns1.EXAMPLE", "ns2.example"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::CompareAsciiNoCase(c.before, c.after), -1) << c.before;
        EXPECT_EQ(platform::CompareAsciiNoCase(c.after, c.before), 1) << c.after;
        EXPECT_FALSE(platform::EqualAsciiNoCase(c.before, c.after));
    }
    EXPECT_EQ(platform::CompareAsciiNoCase("In-Addr.ARPA", "in-addr.arpa"), 0);
    EXPECT_TRUE(platform::EqualAsciiNoCase("In-Addr.ARPA", "in-addr.arpa"));
    EXPECT_TRUE(platform::EndsWithAsciiNoCase("1.0.10.IN-ADDR.ARPA", "in-addr.arpa"));
    EXPECT_FALSE(platform::EndsWithAsciiNoCase("arpa", "in-addr.arpa"));
    EXPECT_TRUE(platform::StartsWithAsciiNoCase("Primary/IN", "primary"));
    EXPECT_FALSE(platform::StartsWithAsciiNoCase("prim", "primary"));
    EXPECT_EQ(platform::LowerAsciiText("\xC9X.Org"), "\xC9x.org");
    EXPECT_EQ(platform::UpperAsciiText("\xE9x.org"), "\xE9X.ORG");
}

} // namespace
