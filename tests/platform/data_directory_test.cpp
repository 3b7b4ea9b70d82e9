#include "platform/data_directory.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct Layout {
    const char* name;
    const char* program; // relative to the tree
    const char* data;    // where share/corvane/demo-root is made, or null
    const char* found;   // the data directory expected
};

const Layout kLayouts[] = {
    {"Installed", "usr/bin/corvane", "usr", "usr/share/corvane"},
    {"BuildTree", "build/app/corvane", "build", "build/share/corvane"},
    {"BuildTreeTwoDown", "build/app/panel_host/corvane-panel", "build", "build/share/corvane"},
    {"NearestWins", "opt/a/bin/corvane", "opt/a", "opt/a/share/corvane"},
    {"OnlyFurtherUp", "usr/bin/corvane", nullptr, "share/corvane"},
};

class DataDirectory : public ::testing::TestWithParam<Layout> {};

TEST_P(DataDirectory, IsFoundAboveTheProgram) {
    const Layout& layout = GetParam();
    testing_support::TempDir tree;
    fs::create_directories(fs::path(tree.file(layout.program)).parent_path());
    // A data directory further up that the nearer one must hide, and one
    // without its demo root, which does not count.
    fs::create_directories(tree.file("share/corvane/demo-root"));
    fs::create_directories(fs::path(tree.file(layout.program)).parent_path() / "share/corvane");
    if (layout.data != nullptr)
        fs::create_directories(tree.file(std::string(layout.data) + "/share/corvane/demo-root"));
    const auto found = platform::DataDirectoryFor(tree.file(layout.program));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, tree.file(layout.found));
}

INSTANTIATE_TEST_SUITE_P(Layouts, DataDirectory, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataDirectoryOfThisProgram, IsTheBuildTreesCopy) {
    EXPECT_EQ(platform::DataDirectory(), CORVANE_BINARY_DIR "/share/corvane");
}

} // namespace
