/*
 * Checks how dotted text becomes an IPv4 value and how an Address keeps its text and mask. A table
 * of texts runs through ParseDottedAddress, with expected values built by Quad in network byte
 * order. The remaining tests drive Address itself through its setters, the default mask and the
 * comparison.
 */
#include "model/address.h"

#include <arpa/inet.h>
#include <cctype>
#include <gtest/gtest.h>

namespace {

// The first octet goes into the top byte before htonl, so Quad(1, 2, 255, 255) is 0x0102FFFF
// turned to network order.
std::uint32_t Quad(unsigned a, unsigned b, unsigned c, unsigned d) {
    return htonl(a << 24 | b << 16 | c << 8 | d);
}

struct AddressCase {
    const char* text;
    bool valid;
    // Compared only when valid is true; rejected texts carry 0 as filler.
    std::uint32_t value;
};

class ParseDottedAddressTest : public ::testing::TestWithParam<AddressCase> {};

// The case's text as a test name: dots as underscores, the other bytes that
// no name may hold by their number.
std::string CaseName(const ::testing::TestParamInfo<AddressCase>& info) {
    std::string name;
    for (const unsigned char c : std::string(info.param.text)) {
        if (std::isalnum(c))
            name += static_cast<char>(c);
        else if (c == '.')
            name += '_';
        else
            name += "x" + std::to_string(c);
    }
    return name;
}

TEST_P(ParseDottedAddressTest, ValidatesAndGivesTheValue) {
    const AddressCase& c = GetParam();
    const auto value = ParseDottedAddress(c.text);
    // Stops here on a mismatch, so an empty result is never dereferenced below.
    ASSERT_EQ(value.has_value(), c.valid) << c.text;
    if (c.valid) {
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

// The last part fills the octets left over: 65535 after "1.2." gives 255.255, while 65536 does not
// fit. A leading 0 means octal, so 012 is 10 and 08 is rejected. A blank or semicolon ends the
// address; a letter there rejects it.
INSTANTIATE_TEST_SUITE_P(
    ClassicForms, ParseDottedAddressTest,
    ::testing::Values(
        AddressCase{"10.1.2.3", true, Quad(10, 1, 2, 3)}, AddressCase{"256.1.1.1", false, 0},
        AddressCase{"1.2.3.256", false, 0}, AddressCase{"1.2.65535", true, Quad(1, 2, 255, 255)},
        AddressCase{"1.2.65536", false, 0}, AddressCase{"0x0A.0.0.1", true, Quad(10, 0, 0, 1)},
        AddressCase{"012.0.0.1", true, Quad(10, 0, 0, 1)}, AddressCase{"08.1.1.1", false, 0},
        AddressCase{"16777217", true, Quad(1, 0, 0, 1)},
        AddressCase{"10.1", true, Quad(10, 0, 0, 1)}, AddressCase{"1.2.3.4.5", false, 0},
        AddressCase{"1.2.3.4 ", true, Quad(1, 2, 3, 4)},
        AddressCase{"1.2.3.4;", true, Quad(1, 2, 3, 4)}, AddressCase{"1.2.3.4x", false, 0},
        AddressCase{"1.2.3.4\xC3", false, 0}, AddressCase{"0xFFFFFFFF", true, 0xFFFFFFFFu},
        AddressCase{"0.0.0.0", true, 0}, AddressCase{"255.255.255.255", true, 0xFFFFFFFFu},
        AddressCase{"1.2.3.1234", false, 0}, AddressCase{"01.2.3.010", true, Quad(1, 2, 3, 8)},
        AddressCase{"1.2.3.09", false, 0}),
    CaseName);

TEST(Address, SetFromTextSplitsAddressAndMask) {
    Address address;
    EXPECT_TRUE(address.SetFromText("10.1.2.3&255.255.0.0"));
    EXPECT_EQ(address.GetText(), "10.1.2.3");
    EXPECT_EQ(address.GetMaskText(), "255.255.0.0");
    EXPECT_EQ(address.mask, Quad(255, 255, 0, 0));

    Address junkMask;
    // A mask that does not parse leaves the mask text empty but does not fail the call.
    EXPECT_TRUE(junkMask.SetFromText("10.1.2.3&junk"));
    EXPECT_EQ(junkMask.GetMaskText(), "");

    Address asTyped;
    // The text stays as typed while the value reads 010 as octal 8.
    EXPECT_TRUE(asTyped.SetFromText("010.1.1.1"));
    EXPECT_EQ(asTyped.GetText(), "010.1.1.1");
    EXPECT_EQ(DottedForm(asTyped.GetValue()), "8.1.1.1");

    Address invalid;
    EXPECT_FALSE(invalid.SetFromText("1.2.3.4x"));
    EXPECT_EQ(invalid.GetText(), "");
}

// An address keeps the text it was last given, whichever way it was given.
TEST(Address, TheLastTextGivenIsTheOneKept) {
    Address address;
    ASSERT_TRUE(address.SetFromText("010.1&0377.0.0.0"));
    EXPECT_EQ(address.GetText(), "010.1");
    EXPECT_EQ(address.GetMaskText(), "0377.0.0.0");
    // SetValue rewrites the address text from the number and leaves the mask text alone.
    address.SetValue(Quad(10, 0, 0, 1));
    EXPECT_EQ(address.GetText(), "10.0.0.1");
    EXPECT_EQ(address.GetMaskText(), "0377.0.0.0");
    ASSERT_TRUE(address.SetFromText("10.0.0.2&255.0.0.0"));
    EXPECT_EQ(address.GetText(), "10.0.0.2");
    EXPECT_EQ(address.GetMaskText(), "255.0.0.0");
    // Text without a mask part keeps the mask given before.
    ASSERT_TRUE(address.SetFromText("012.0.0.3"));
    EXPECT_EQ(address.GetText(), "012.0.0.3");
    EXPECT_EQ(address.GetMaskText(), "255.0.0.0");
}

// First octets 10, 172 and 192 fall in classes A, B and C, giving masks of one, two and three full
// octets.
TEST(Address, DefaultMaskFollowsTheFirstOctet) {
    const struct {
        const char* address;
        const char* mask;
    } cases[] = {
        {"10.0.0.0", "255.0.0.0"}, {"172.16.0.0", "255.255.0.0"}, {"192.168.1.0", "255.255.255.0"}};
    for (const auto& c : cases) {
        Address address;
        ASSERT_TRUE(address.SetFromText(c.address));
        address.SetDefaultMask();
        EXPECT_EQ(address.GetMaskText(), c.mask) << c.address;
    }
}

TEST(Address, CompareTakesTheFourthOctetFirstAndIgnoresMasks) {
    Address a, b, masked;
    a.SetFromText("192.168.0.1");
    b.SetFromText("10.0.0.2");
    masked.SetFromText("192.168.0.1&255.0.0.0");
    // The last octets decide, 1 against 2, although 192 is above 10 in the first.
    EXPECT_LT(a.Compare(&a, &b), 0);
    EXPECT_GT(a.Compare(&b, &a), 0);
    EXPECT_EQ(a.Compare(&a, &masked), 0);
    Address numeric;
    numeric.SetValue(Quad(1, 2, 3, 4));
    EXPECT_EQ(numeric.GetText(), "1.2.3.4");
}

} // namespace
