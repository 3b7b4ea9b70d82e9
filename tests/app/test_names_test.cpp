// Every test can be named on CTest's command line: no test name carries the
// bytes of its parameter, which differ from one run to the next, so that
// `ctest -R NAME` and `--rerun-failed` find it again.
#include "test_support.h"

#include <gtest/gtest.h>
#include <regex>
#include <vector>

namespace {

std::vector<std::string> TestNames() {
    const auto listing =
        testing_support::RunCommand("ctest --test-dir '" CORVANE_BINARY_DIR "' -N 2>/dev/null");
    std::vector<std::string> names;
    const std::regex line("Test +#[0-9]+: ([^\n]*)");
    for (auto match = std::sregex_iterator(listing.output.begin(), listing.output.end(), line);
         match != std::sregex_iterator(); ++match)
        names.push_back((*match)[1]);
    return names;
}

TEST(TestNames, AreWordsThatStayTheSameFromOneListingToTheNext) {
    const std::vector<std::string> names = TestNames();
    ASSERT_GT(names.size(), 1u);
    const std::regex word("[A-Za-z0-9_]+(/[A-Za-z0-9_]+)?\\.[A-Za-z0-9_]+(/[A-Za-z0-9_]+)?");
    for (const std::string& name : names)
        EXPECT_TRUE(std::regex_match(name, word)) << name;
    EXPECT_EQ(TestNames(), names);
}

} // namespace
