/*
 * Checks how settings keys read, change and refuse a registry export kept as a text file. Most
 * tests write a store into a temporary directory, work on it through a key opened with that path,
 * and compare the whole file byte for byte, because an edit must leave the other lines as they
 * were. An open key follows the file: when the content is replaced behind it, its next read or
 * write judges the new content. Further tests cover stores that are not regular files, the default
 * path under SystemRoot, and writers in several processes.
 */
#include "platform/atomic_file.h"
#include "platform/settings_store.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::SettingsKey;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Names the same section as the first one in kStore, so the two have to change together.
constexpr const char* kService = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane";

// An export as administrators keep them: comments, a binary value spread over
// continuation lines, a default value, a value given twice, odd spacing.
const std::string kStore =
    "REGEDIT4\n"
    "\n"
    "; service settings\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n"
    "\"ImagePath\"=\"/opt/corvane/bin/corvane\"\n"
    "\"Debug Level\"=dword:00000003\n"
    "@=\"default\"\n"
    "\"Blob\"=hex:01,02,\\\n"
    "  03,04\n"
    "\"Quoted \\\"name\\\"\"=\"C:\\\\dns \\\"x\\\"\"\n"
    "\"Admin Level\"=dword:1\n"
    "\"Admin Level\"=dword:FFFFFFFF\n"
    "\"Typed\"=hex(2):41,00\n"
    "\n"
    "; commands of the service\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane\\Commands]\n"
    "\"Start\"=\"/bin/true\"\n";

class SettingsStore : public ::testing::Test {
protected:
    // Resetting on both sides of a test means it neither starts with file faults left over from
    // another nor passes any on.
    void SetUp() override { platform::ResetFileFaultsForTesting(); }
    void TearDown() override { platform::ResetFileFaultsForTesting(); }

    std::unique_ptr<SettingsKey> Service() const { return SettingsKey::Open(kService, store); }
    // Lists the store's directory, to show that a write leaves no helper file beside the store.
    // The order is unspecified, which does not matter while one name is expected.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // Has to stay above store, whose initializer asks it for the path.
    TempDir dir;
    const std::string store = dir.file("registry.reg");
};

TEST_F(SettingsStore, ReadsValuesOfAnExport) {
    WriteFile(store, kStore);
    // Key paths match without regard to case, as do the value and subkey names further down.
    const auto key = SettingsKey::Open(
        "hkey_local_machine\\system\\currentcontrolset\\services\\CORVANE", store);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadString("imagepath"), "/opt/corvane/bin/corvane");
    EXPECT_EQ(key->ReadDword("Debug Level"), 3u);
    EXPECT_EQ(key->ReadDword("Admin Level"), 0xFFFFFFFFu); // the last one counts
    EXPECT_EQ(key->ReadString("Quoted \"name\""), "C:\\dns \"x\"");
    // Values of other kinds, or of the other type, do not read.
    EXPECT_EQ(key->ReadDword("ImagePath"), std::nullopt);
    EXPECT_EQ(key->ReadString("Debug Level"), std::nullopt);
    EXPECT_EQ(key->ReadDword("Blob"), std::nullopt);
    EXPECT_EQ(key->ReadString("Typed"), std::nullopt);
    EXPECT_EQ(key->ReadString(""), std::nullopt);
    EXPECT_EQ(key->ReadDword("Missing"), std::nullopt);
    EXPECT_TRUE(key->HasSubkey("commands"));
    // A subkey has to match a whole path component; the beginning of "Commands" is not enough.
    EXPECT_FALSE(key->HasSubkey("Comm"));
    const auto commands = key->OpenSubkey("Commands");
    ASSERT_TRUE(commands);
    EXPECT_EQ(commands->ReadString("Start"), "/bin/true");
    EXPECT_FALSE(key->OpenSubkey("Other"));
    // This path is only a parent of sections in the file and has no section of its own, so it does
    // not open.
    EXPECT_FALSE(SettingsKey::Open("HKEY_LOCAL_MACHINE\\SYSTEM", store));
}

TEST_F(SettingsStore, MissingFileHoldsNoKeys) {
    EXPECT_FALSE(Service());
    // Looking for a key in a missing store must not create the file.
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST_F(SettingsStore, CarriageReturnsReadTheSameAndAreWrittenAsLineFeeds) {
    std::string crlf;
    for (const char c : kStore) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    WriteFile(store, crlf);
    auto key = Service();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadDword("Admin Level"), 0xFFFFFFFFu);
    EXPECT_EQ(key->ReadString("ImagePath"), "/opt/corvane/bin/corvane");
    // The value is already 3 and spelled the same way, so the line ends are the only thing this
    // write can change, and the file must come out equal to kStore.
    ASSERT_TRUE(key->WriteDword("Debug Level", 3));
    EXPECT_EQ(ReadFile(store), kStore);
}

TEST_F(SettingsStore, WriteChangesOnlyTheOneLine) {
    WriteFile(store, kStore);
    auto key = Service();
    ASSERT_TRUE(key);
    // The name is found despite its case, and the file keeps its own spelling "Debug Level".
    // Numbers are written as eight lower-case digits, so 0x1A becomes 0000001a.
    ASSERT_TRUE(key->WriteDword("debug level", 0x1A));
    ASSERT_TRUE(key->WriteString("ImagePath", "/usr/sbin/a \"b\"\\c"));
    // "Admin Level" stands in the file twice. The last line counts when reading, so that is the
    // one to change; the earlier dword:1 stays.
    ASSERT_TRUE(key->WriteDword("ADMIN LEVEL", 2));
    std::string expected = kStore;
    const auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = expected.find(from);
        // Makes sure the text to replace is really in the store, since replacing at npos would
        // throw. A failed assertion leaves only this lambda.
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("\"Debug Level\"=dword:00000003", "\"Debug Level\"=dword:0000001a");
    replace("\"ImagePath\"=\"/opt/corvane/bin/corvane\"",
            "\"ImagePath\"=\"/usr/sbin/a \\\"b\\\"\\\\c\"");
    replace("\"Admin Level\"=dword:FFFFFFFF", "\"Admin Level\"=dword:00000002");
    EXPECT_EQ(ReadFile(store), expected);
    EXPECT_EQ(key->ReadString("ImagePath"), "/usr/sbin/a \"b\"\\c");
    EXPECT_EQ(key->ReadDword("Admin Level"), 2u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"registry.reg"});
}

TEST_F(SettingsStore, NewValueJoinsItsSection) {
    WriteFile(store, kStore);
    ASSERT_TRUE(Service()->WriteDword("Stats Interval", 60));
    std::string expected = kStore;
    // The match begins at the line feed of the blank line, so the new value lands after the
    // section's last value and before the blank line and comment that lead to the next section. 60
    // is written as 0000003c.
    expected.insert(expected.find("\n; commands"), "\"Stats Interval\"=dword:0000003c\n");
    EXPECT_EQ(ReadFile(store), expected);
    const auto commands = Service()->OpenSubkey("Commands");
    ASSERT_TRUE(commands->WriteString("Stop", "/bin/false"));
    // Commands is the last section, so its new value goes to the very end of the file.
    EXPECT_EQ(ReadFile(store), expected + "\"Stop\"=\"/bin/false\"\n");
}

TEST_F(SettingsStore, ReplacedBinaryValueTakesItsContinuationsAlong) {
    WriteFile(store, kStore);
    ASSERT_TRUE(Service()->WriteDword("Blob", 7));
    std::string expected = kStore;
    // The value covers two lines of the file. Replacing just the first would leave "  03,04"
    // behind as a line without a name.
    const std::string blob = "\"Blob\"=hex:01,02,\\\n  03,04\n";
    expected.replace(expected.find(blob), blob.size(), "\"Blob\"=dword:00000007\n");
    EXPECT_EQ(ReadFile(store), expected);
    EXPECT_EQ(Service()->ReadDword("Blob"), 7u);
}

TEST_F(SettingsStore, StringsThatWouldBreakTheFileAreRefused) {
    WriteFile(store, kStore);
    auto key = Service();
    // Written as it is, the line feed would end the value and let the rest open a section of its
    // own.
    EXPECT_FALSE(key->WriteString("ImagePath", "x\n[HKEY_LOCAL_MACHINE\\Evil]"));
    // The explicit length keeps the zero byte inside the string, where a plain literal would end
    // at it.
    EXPECT_FALSE(key->WriteString("ImagePath", std::string("a\0b", 3)));
    EXPECT_FALSE(key->WriteDword("bad\nname", 1));
    EXPECT_EQ(ReadFile(store), kStore);
}

TEST_F(SettingsStore, RefusedFilesAreNeverOverwritten) {
    const std::string section =
        "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n";
    // Each content breaks the format in one way. The limit on digits is about length and not
    // value: 000000001 is refused although it equals 1, while the store above may write dword:1.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"deletes a key", "REGEDIT4\n\n" + section + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\n"},
        {"deletes a value", "REGEDIT4\n\n" + section + "\"Debug Level\"=-\n"},
        {"no header", section + "\"Debug Level\"=dword:1\n"},
        {"other header", "Windows Registry Editor Version 5.00\n\n" + section},
        {"value outside a key", "REGEDIT4\n\"Debug Level\"=dword:1\n" + section},
        {"nine digits", "REGEDIT4\n" + section + "\"Debug Level\"=dword:000000001\n"},
        {"no digits", "REGEDIT4\n" + section + "\"Debug Level\"=dword:\n"},
        {"not hex", "REGEDIT4\n" + section + "\"Debug Level\"=dword:0000000g\n"},
        {"open quote", "REGEDIT4\n" + section + "\"ImagePath\"=\"/bin/x\n"},
        {"after the string", "REGEDIT4\n" + section + "\"ImagePath\"=\"/bin/x\" y\n"},
        {"no value", "REGEDIT4\n" + section + "\"ImagePath\"\n"},
        {"unknown kind", "REGEDIT4\n" + section + "\"ImagePath\"=str:x\n"},
        {"stray word", "REGEDIT4\n" + section + "garbage\n"},
        {"open section", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SYSTEM\n"},
    };
    WriteFile(store, kStore);
    // Opened while the store is still good, so that the loop can also check reads and writes
    // through a key whose file has gone bad since.
    auto key = Service();
    ASSERT_TRUE(key);
    for (const auto& c : cases) {
        WriteFile(store, c.content);
        EXPECT_FALSE(Service()) << c.what;
        EXPECT_EQ(key->ReadDword("Debug Level"), std::nullopt) << c.what;
        EXPECT_FALSE(key->WriteDword("Debug Level", 5)) << c.what;
        // Create must not treat a file it cannot parse like a missing one, or it would replace the
        // administrator's content with a fresh store.
        EXPECT_FALSE(SettingsKey::Create(kService, store)) << c.what;
        EXPECT_EQ(ReadFile(store), c.content) << c.what;
    }
}

// A FIFO would hang the reader and a link to /dev/zero would never end: such
// a store holds no keys, and is neither read nor replaced.
TEST_F(SettingsStore, AStoreThatIsNotARegularFileIsRefusedUnread) {
    WriteFile(store, kStore);
    auto key = Service();
    ASSERT_TRUE(key);
    // The path has to be free, because mkfifo fails on an existing name.
    std::filesystem::remove(store);
    ASSERT_EQ(::mkfifo(store.c_str(), 0644), 0);
    const std::string zero = dir.file("zero.reg");
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const std::string& path : {store, zero}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(SettingsKey::Open(kService, path));
        EXPECT_FALSE(SettingsKey::Create(kService, path));
    }
    EXPECT_EQ(key->ReadDword("Debug Level"), std::nullopt);
    EXPECT_FALSE(key->WriteDword("Debug Level", 5));
    // Replacing the store by renaming a new file over it would have left a regular file here, even
    // without opening the FIFO.
    EXPECT_TRUE(std::filesystem::is_fifo(store));
    EXPECT_TRUE(std::filesystem::is_symlink(zero));
}

TEST_F(SettingsStore, CreateAddsTheKeyAndTheFile) {
    const auto key = SettingsKey::Create(platform::kTcpipKeyPath, store);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->WriteString("Hostname", "ns1"));
    EXPECT_EQ(ReadFile(store),
              std::string("REGEDIT4\n\n[") + platform::kTcpipKeyPath + "]\n\"Hostname\"=\"ns1\"\n");
    WriteFile(store, kStore);
    // Creating a key that exists changes nothing, down to the last byte; the call below appends a
    // missing one after a blank line.
    ASSERT_TRUE(SettingsKey::Create(kService, store));
    EXPECT_EQ(ReadFile(store), kStore);
    ASSERT_TRUE(SettingsKey::Create(platform::kTcpipKeyPath, store));
    EXPECT_EQ(ReadFile(store), kStore + "\n[" + platform::kTcpipKeyPath + "]\n");
}

TEST_F(SettingsStore, PathsAndHostNameFollowTheMachineRoot) {
    std::filesystem::create_directories(dir.file("system32/config"));
    ::setenv("SystemRoot", dir.path().c_str(), 1);
    EXPECT_EQ(platform::SettingsFilePath(), dir.path() + "/system32/config/registry.reg");
    EXPECT_EQ(platform::TcpipHostName(), "");
    // Called without a path, Create uses the store under SystemRoot, the same one TcpipHostName
    // reads.
    const auto key = SettingsKey::Create(platform::kTcpipKeyPath);
    ASSERT_TRUE(key);
    // The name is host, dot and domain, so a key with neither value gives just the dot. With "ns1"
    // it becomes "ns1." and with the domain "ns1.example.com". Only a missing key gives an empty
    // name.
    EXPECT_EQ(platform::TcpipHostName(), ".");
    ASSERT_TRUE(key->WriteString("Hostname", "ns1"));
    EXPECT_EQ(platform::TcpipHostName(), "ns1.");
    ASSERT_TRUE(key->WriteString("Domain", "example.com"));
    EXPECT_EQ(platform::TcpipHostName(), "ns1.example.com");
    ::unsetenv("SystemRoot");
}

// Writers in separate processes each add their own values; a lost update
// would drop some of them.
TEST_F(SettingsStore, ConcurrentWritersLoseNothing) {
    constexpr int kWriters = 3;
    // Three writers with 25 values each must leave 75 new values. The names differ by writer, so
    // none of them can hide the loss of another.
    constexpr int kWrites = 25;
    WriteFile(store, kStore);
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child reports through its exit status and leaves with _exit, so it neither goes on
        // with the test nor runs destructors for the directory the parent still uses.
        if (child == 0) {
            auto key = SettingsKey::Open(kService, store);
            bool ok = key != nullptr;
            for (int i = 0; ok && i < kWrites; ++i) {
                ok = key->WriteDword("W" + std::to_string(writer) + "-" + std::to_string(i),
                                     static_cast<std::uint32_t>(i));
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status, so a normal exit is checked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto key = Service();
    ASSERT_TRUE(key);
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(key->ReadDword("W" + std::to_string(writer) + "-" + std::to_string(i)),
                      static_cast<std::uint32_t>(i));
        }
    }
    // The values from before the writers started must have survived all the rewriting too.
    EXPECT_EQ(key->ReadString("ImagePath"), "/opt/corvane/bin/corvane");
    EXPECT_EQ(Entries(), std::vector<std::string>{"registry.reg"});
}

} // namespace
