/*
 * Runs environment expansion and the user name lookup against real process variables. Before each
 * test the fixture sets one variable to a path and one to an empty string, and removes a third, so
 * that the cases can tell empty from unset.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class Environment : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("CORVANE_TEST_ROOT", "/srv/root", 1);
        ::setenv("CORVANE_TEST_EMPTY", "", 1);
        ::unsetenv("CORVANE_TEST_UNSET");
    }
};

TEST_F(Environment, ExpandsWithTheWindowsRule) {
    // In the 50% case, " of " is looked up as a name, found unknown and kept, and its closing %
    // then opens the real reference.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"%CORVANE_TEST_ROOT%/system32/drivers/etc", "/srv/root/system32/drivers/etc"},
        {"a%CORVANE_TEST_EMPTY%b", "ab"},
        {"%CORVANE_TEST_UNSET%/x", "%CORVANE_TEST_UNSET%/x"},
        // The closing % of an unknown name may open a known one.
        {"%CORVANE_TEST_UNSET%CORVANE_TEST_ROOT%", "%CORVANE_TEST_UNSET/srv/root"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"50% of %CORVANE_TEST_ROOT%", "50% of /srv/root"},
        {"%CORVANE_TEST_ROOT%%CORVANE_TEST_ROOT%", "/srv/root/srv/root"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ExpandEnvironment(c.text), std::string(c.expanded)) << c.text;
    }
}

TEST_F(Environment, RefusesResultsLongerThanTheLimit) {
    // "/srv/root" has 9 characters, so a limit of 9 still fits; at 8 there is no result, not a
    // shortened one.
    EXPECT_EQ(platform::ExpandEnvironment("%CORVANE_TEST_ROOT%", 9), std::string("/srv/root"));
    EXPECT_EQ(platform::ExpandEnvironment("%CORVANE_TEST_ROOT%", 8), std::nullopt);
}

TEST_F(Environment, UserNameComesFromUsernameThenUser) {
    ::setenv("USERNAME", "alice", 1);
    ::setenv("USER", "bob", 1);
    EXPECT_EQ(platform::UserNameForHeaders(), "alice");
    ::unsetenv("USERNAME");
    EXPECT_EQ(platform::UserNameForHeaders(), "bob");
    ::setenv("USER", std::string(80, 'u').c_str(), 1);
    // 80 characters are one too many: the answer is empty, not a name cut to 79.
    EXPECT_EQ(platform::UserNameForHeaders(), "");
    ::setenv("USER", std::string(79, 'u').c_str(), 1);
    EXPECT_EQ(platform::UserNameForHeaders(), std::string(79, 'u'));
}

} // namespace
