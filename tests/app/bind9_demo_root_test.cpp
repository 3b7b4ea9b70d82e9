// The demo root's service key: its commands run the corvane tool that made
// the root, its root hints lie beside "ImagePath", and it stays on loopback.
#include "model/address.h"
#include "model/boot_file.h"
#include "model/zone.h"
#include "platform/environment.h"
#include "platform/machine_root.h"
#include "platform/settings_store.h"
#include "test_support.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::TempDir;

// Absolute and free of symbolic links, so that it can be compared as text with the path stored in
// the commands. A missing tool makes canonical throw, which fails the test.
std::string ToolPath() {
    return fs::canonical(testing_support::CorvaneTool()).string();
}

// Each pair is a value name under "Commands" and the word expected after "bind9" in its command.
// Names such as "128" are looked up as text, like the others.
const char* const kOperations[][2] = {
    {"Start", "start"}, {"Stop", "stop"},      {"Status", "status"}, {"128", "dump"},
    {"129", "reload"},  {"134", "checkpoint"}, {"150", "stats"},     {"136", "trace"},
};

// Null when the store cannot be read or either key is missing. The store file is passed
// explicitly, so callers need not set SystemRoot first.
std::unique_ptr<platform::SettingsKey> Commands(const std::string& root) {
    const auto key = platform::SettingsKey::Open(platform::kServiceKeyPath,
                                                 root + "/system32/config/registry.reg");
    return key ? key->OpenSubkey("Commands") : nullptr;
}

bool IsLoopback(const Address& address) {
    return (ntohl(address.addr) >> 24) == 127;
}

TEST(Bind9DemoRoot, InitNamesItsOwnToolInEveryCommand) {
    TempDir dir;
    const std::string root = dir.file("root");
    const auto init = RunCommand("\"" + ToolPath() + "\" init --root \"" + root + "\"");
    ASSERT_EQ(init.status, 0) << init.output;
    const auto commands = Commands(root);
    ASSERT_TRUE(commands);
    // The tool's path is expected in quotes, which keeps a path with blanks one word. For "128"
    // the command is the quoted path followed by " bind9 dump".
    for (const auto& [value, request] : kOperations)
        EXPECT_EQ(commands->ReadString(value),
                  "\"" + ToolPath() + "\" bind9 " + std::string(request))
            << value;
}

// A program that is not the tool leaves the placeholder, so that the commands
// fail instead of running that program.
TEST(Bind9DemoRoot, AnotherProgramLeavesThePlaceholder) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(platform::CreateMachineRoot(dir.file("root"), error)) << error;
    const auto commands = Commands(dir.file("root"));
    ASSERT_TRUE(commands);
    EXPECT_EQ(commands->ReadString("Start"), "\"@CORVANE@\" bind9 start");
}

TEST(Bind9DemoRoot, RootHintsBesideTheProgramAndLoopbackOnly) {
    TempDir dir;
    const std::string root = dir.file("root");
    std::string error;
    ASSERT_TRUE(platform::CreateMachineRoot(root, error)) << error;
    // Has to come before the Open below, whose default store file is worked out from SystemRoot at
    // the time of the call.
    setenv("SystemRoot", root.c_str(), 1);
    const auto service = platform::SettingsKey::Open(platform::kServiceKeyPath);
    ASSERT_TRUE(service);
    const auto program = platform::ExpandEnvironment(service->ReadString("ImagePath").value_or(""));
    ASSERT_TRUE(program);
    EXPECT_TRUE(fs::exists(fs::path(*program).parent_path() / "named.root")) << *program;
    EXPECT_EQ(service->ReadString("Listen Address"), "127.0.0.1");
    // A missing port counts as 0 and fails too. From 1024 up, Linux by default lets an ordinary
    // user bind the port.
    for (const char* port : {"Listen Port", "Control Port"})
        EXPECT_GE(service->ReadDword(port).value_or(0), 1024u) << port;

    CBootFile model;
    ASSERT_TRUE(model.LoadDefault()) << model.lastErrorText;
    EXPECT_EQ(model.noRecursion, 1);
    // An empty list passes: the root need not have forwarders, but those it has must be on
    // loopback. The same goes for the masters of each zone below.
    for (int i = 0; i < model.forwarders.GetCount(); ++i)
        EXPECT_TRUE(IsLoopback(*ElementAt<Address>(model.forwarders, i)));
    for (int i = 0; i < model.zones.GetCount(); ++i) {
        const CZone& zone = *ElementAt<CZone>(model.zones, i);
        for (int m = 0; m < zone.masters.GetCount(); ++m)
            EXPECT_TRUE(IsLoopback(*ElementAt<Address>(zone.masters, m))) << zone.domain;
    }
    // Leaves the root before the temporary directory is removed, as loading the boot file may have
    // made it the working directory. The variable is cleared so that later tests in this process
    // do not inherit a root that is gone.
    fs::current_path(fs::temp_directory_path());
    unsetenv("SystemRoot");
}

} // namespace
