// The build installed to a staging prefix runs from there with the source
// and build trees out of its reach: a private mount namespace lays empty
// directories over both, so a path into either that a program kept would
// fail here.
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;

class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0 || RunCommand("unshare -m true 2>/dev/null").status != 0)
            GTEST_SKIP() << "a private mount namespace needs root";
        const auto install =
            RunCommand("cmake --install '" CORVANE_BINARY_DIR "' --prefix '" + prefix_ + "' 2>&1");
        ASSERT_EQ(install.status, 0) << install.output;
        std::filesystem::create_directory(directory_.file("empty"));
    }

    // Runs `script` with sh in a mount namespace where the build tree and the
    // source tree are empty, and nothing of the environment names either.
    testing_support::CommandResult RunOutOfReach(const std::string& script) const {
        const std::string empty = directory_.file("empty");
        return RunCommand("unshare -m --propagation private sh -euc '"
                          "mount --bind \"$0\" \"$1\"; mount --bind \"$0\" \"$2\"; "
                          "test ! -e \"$2\"/CMakeLists.txt; "
                          "exec env -i PATH=/usr/bin:/bin HOME=\"$3\" sh -euc \"$4\"' '" +
                          empty + "' '" CORVANE_BINARY_DIR "' '" CORVANE_SOURCE_DIR "' '" +
                          directory_.path() + "' '" + script + "' 2>&1");
    }

    TempDir directory_;
    const std::string prefix_ = directory_.file("stage/usr/local");
    const std::string root_ = directory_.file("root");
};

TEST_F(Installed, TheToolFindsTheDemoRootBesideItself) {
    const auto result =
        RunOutOfReach(prefix_ + "/bin/corvane --version; " + prefix_ + "/bin/corvane init --root " +
                      root_ + "; " + prefix_ + "/bin/corvane check --root " + root_);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.rfind("corvane (Corvane) ", 0), 0u) << result.output;
    EXPECT_NE(result.output.find("example.com.db: 13 records, 0 rejected lines"), std::string::npos)
        << result.output;
    // The root hints came with the demo root, and its service runs the
    // installed tool.
    EXPECT_EQ(ReadFile(root_ + "/bin/named.root"),
              ReadFile(prefix_ + "/share/corvane/demo-root/bin/named.root"));
    EXPECT_NE(ReadFile(root_ + "/system32/config/registry.reg")
                  .find("\"Start\"=\"\\\"" + prefix_ + "/bin/corvane\\\" bind9 start\""),
              std::string::npos);
}

TEST_F(Installed, ThePanelHostFindsItsLibraryAndItsHelp) {
    if (!std::filesystem::exists(prefix_ + "/bin/corvane-panel"))
        GTEST_SKIP() << "built without the panels";
    const std::string data = prefix_ + "/share/corvane";
    const auto result = RunOutOfReach(prefix_ + "/bin/corvane-panel --version; test -f " + data +
                                      "/help/index.html; test -f " + data + "/help/10000.html");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(
        result.output.find("panel library: " + prefix_ + "/lib/corvane/libcorvanepanels.so\n"),
        std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("data directory: " + data + "\n"), std::string::npos)
        << result.output;
}

} // namespace
