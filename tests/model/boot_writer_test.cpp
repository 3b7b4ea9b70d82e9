/*
 * Checks what saving a boot file model writes to disk, against a throwaway machine root that holds
 * the registry file, the root hints and the etc directory. The fixture points the environment at
 * that root before each test. A test then fills the model by hand or by loading a boot file, calls
 * Save(0), and compares the written text, the model afterwards and the recorded messages. Some
 * tests first make a file operation fail, or name a directory that does not exist, to see that the
 * old files survive. Many expectations are whole files, so a change in the layout shows up here
 * byte by byte.
 */
#include "fixed_clock.h"
#include "model/boot_file.h"
#include "model/zone.h"
#include "platform/atomic_file.h"
#include "platform/product.h"
#include "test_support.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using testing_support::FixedClock;
using testing_support::MessageRecorder;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

namespace fs = std::filesystem;

// A machine root with the service key and the TCP/IP names; the clock and the
// user name are fixed so that whole files can be compared.
class BootWriterTest : public ::testing::Test {
protected:
    // The directories come first because the files below are written into them. SystemRoot must
    // point at the temporary root before a test loads or saves, since the registry file and the
    // etc directory are laid out under it.
    void SetUp() override {
        fs::create_directories(etc_);
        fs::create_directories(root_.file("system32/config"));
        fs::create_directories(root_.file("bin"));
        // Stands beside the service program named by ImagePath in the registry text, so bin is the
        // directory that the save copies the root hints from.
        WriteFile(root_.file("bin/named.root"), ".\t3600000\tIN\tNS\tA.ROOT-SERVERS.NET.\n");
        WriteRegistry(true);
        setenv("SystemRoot", root_.path().c_str(), 1);
        setenv("USERNAME", "tester", 1);
        // Injected faults are set through free functions and so are not tied to one fixture
        // object. They are cleared here and again in TearDown, so that no test inherits a failure
        // armed by another.
        platform::ResetFileFaultsForTesting();
    }
    void TearDown() override { platform::ResetFileFaultsForTesting(); }

    // The flag leaves out only the service key. The host and domain names are written either way,
    // because the loopback zone's SOA is built from them.
    void WriteRegistry(bool withServiceKey) {
        std::string text = "REGEDIT4\n\n";
        if (withServiceKey)
            text += "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n"
                    "\"ImagePath\"=\"%SystemRoot%/bin/corvane-service\"\n\n";
        // These two values are joined in the expected SOA data: ns1 and example.com give
        // ns1.example.com, and the mail name becomes hostmaster.ns1.example.com.
        text += "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters]\n"
                "\"Hostname\"=\"ns1\"\n\"Domain\"=\"example.com\"\n";
        WriteFile(root_.file("system32/config/registry.reg"), text);
    }

    std::string Header(const std::string& title = "Unknown") const {
        // The stamp reads 14:00 on 25 December while the fixed clock stands at 00:00 UTC that day,
        // so the expected text is in a local time 14 hours ahead of UTC. The user name is the
        // USERNAME set in SetUp.
        return "; " + platform::g_strProductName + " " + platform::g_strProductVersion + "\n; " +
               title +
               " output.\n;\n; File Created/Modified Thu Dec 25 14:00:00 1997 by tester\n;\n; "
               "Options defined\n;\n\n";
    }

    std::string BootText() const { return ReadFile(bootPath_); }

    // The zone lines of the written boot file, without the section header.
    std::vector<std::string> ZoneLines() const {
        std::vector<std::string> lines;
        std::istringstream text(BootText());
        // Stays false until the column heading is met, so the directory, option and list lines
        // above it are never taken for zones. A boot file without zones has no such heading and
        // gives an empty result.
        bool inSection = false;
        for (std::string line; std::getline(text, line);) {
            // Searching backwards from position 0 can only match at the start of the line, which
            // makes this a prefix test.
            if (line.rfind("; Type", 0) == 0) {
                inSection = true;
                continue;
            }
            // Drops the blank lines and also the closing "; EOF Named.Boot" line, which follows
            // the last zone.
            if (inSection && !line.empty() && line[0] != ';')
                lines.push_back(line);
        }
        return lines;
    }

    // Zones come out in the order of the calls. The pointer is returned only so that a test can
    // add masters or set the loaded mark; the zone is already in the model's list and the tests do
    // not delete it.
    CZone* AddZone(ZoneKind kind, const std::string& domain, const std::string& fileName) {
        auto* zone = new CZone;
        zone->kind = kind;
        zone->domain = domain;
        zone->fileName = fileName;
        zone->Attach(&model_.zones, 1);
        return zone;
    }

    static void AddAddress(TList& list, const std::string& text) {
        auto* address = new Address;
        address->SetFromText(text);
        address->Attach(&list, 1);
    }

    FixedClock clock_{883008000}; // 25 December 1997, 00:00 UTC
    TempDir root_;
    // Members are initialised in the order they are declared, so root_ must stay above this line
    // and this line above bootPath_. The slash at the end is needed, since file names are appended
    // directly.
    std::string etc_ = root_.file("system32/drivers/etc/");
    std::string bootPath_ = etc_ + "named.boot";
    std::string database_ = root_.file("dns");
    CBootFile model_;
};

TEST_F(BootWriterTest, DefaultModelWithoutZones) {
    ASSERT_TRUE(model_.Save(0));
    // Without zones the section heading is left out as well, and unset limits, options and lists
    // leave no line behind.
    EXPECT_EQ(BootText(), Header() + "Directory\t" + etc_ + "\n\n" + "\n; EOF Named.Boot\n");
    // The test sets no directory: the save fills in the etc directory and leaves it in the model.
    EXPECT_EQ(model_.directory, etc_);
    // The loopback zone is added only to a model that has zones already, so an empty one stays
    // empty.
    EXPECT_EQ(model_.zones.GetCount(), 0);
}

TEST_F(BootWriterTest, OptionsLimitsListsAndZones) {
    fs::create_directories(database_);
    model_.directory = database_;
    model_.transfersIn = 5;
    model_.queryLog = 1;
    AddAddress(model_.forwarders, "10.0.0.53&255.0.0.0");
    AddZone(kZoneCache, ".", "named.root");
    AddZone(kZonePrimary, "example.com", "db.example");
    model_.Save(0);
    // The forwarder was given with a mask, which is dropped here. The 0.0.127.in-addr.arpa line
    // belongs to no zone of the test; the save adds it after the others.
    EXPECT_EQ(BootText(), Header() + "Directory\t" + database_ +
                              "\n\n"
                              "max-fetch 5\n\n"
                              "options query-log\n\n"
                              "Forwarders 10.0.0.53\n"
                              "\n;\n; Zone definitions\n;\n"
                              "; Type\t\tDomain\t\t\tFile/Hosts\t\tBackup\n;\n\n"
                              "Cache\t\t.\t\t\tnamed.root\n"
                              "Primary\t\texample.com\t\tdb.example\n"
                              "Primary\t\t0.0.127.in-addr.arpa\tnamed.local\n"
                              "\n; EOF Named.Boot\n");
}

TEST_F(BootWriterTest, EachListOnItsLineWithItsMaskRule) {
    // Only the limit that is set may appear: the expected text has no max-fetch line because
    // transfersIn is left alone.
    model_.transfersPerNs = 3;
    model_.noRecursion = model_.forwardOnly = model_.fakeIQuery = 1;
    AddAddress(model_.sortList, "10.0.0.0&255.0.0.0");
    AddAddress(model_.sortList, "10.1.0.0");
    // The blank in the name forces quotes around it in the output; unquoted it would read back as
    // two names.
    auto* name = new StrLnk("no forward.example");
    name->Attach(&model_.noForward, 1);
    AddAddress(model_.bogusNs, "1.2.3.4&255.255.255.255");
    AddAddress(model_.xfrNets, "1.2.3.4");
    AddAddress(model_.xfrNets, "5.6.0.0&255.255.0.0");
    ASSERT_TRUE(model_.Save(0));
    EXPECT_EQ(BootText(), Header() + "Directory\t" + etc_ +
                              "\n\n"
                              "limit transfers-per-ns 3\n\n"
                              "options no-recursion forward-only fake-iquery\n\n"
                              "SortList 10.0.0.0&255.0.0.0 10.1.0.0\n"
                              "NoForward \"no forward.example\"\n"
                              "BogusNS 1.2.3.4&255.255.255.255\n"
                              "TCPList 1.2.3.4& 5.6.0.0&255.255.0.0\n"
                              "\n; EOF Named.Boot\n");
}

// The file column starts at position 24, with tab stops every 8, and the domain starts at 16. A
// domain of up to 7 characters therefore takes three tabs, 8 to 15 take two, and 16 or more take
// one. The number in each db file name is the length of its domain, so 7, 8, 15 and 16 test both
// sides of each step.
TEST_F(BootWriterTest, ZoneLinesKeepTheirColumns) {
    AddZone(kZoneCache, ".", "named.root");
    AddZone(kZonePrimary, "abc.def", "db.7");
    AddZone(kZonePrimary, "abcd.def", "db.8");
    AddZone(kZonePrimary, "abcdefghijk.def", "db.15");
    AddZone(kZonePrimary, "abcdefghijkl.def", "db.16");
    CZone* secondary = AddZone(kZoneSecondary, "example", "db.example");
    // The mask does not reach the zone line. Each master is followed by a blank, and a tab then
    // comes before the file name, so the stub with its empty file name ends in a blank and a tab.
    AddAddress(secondary->masters, "10.0.0.1&255.0.0.0");
    AddAddress(secondary->masters, "10.0.0.2");
    CZone* stub = AddZone(kZoneStub, "stub.example.com", "");
    AddAddress(stub->masters, "10.0.0.3");
    // Already present, so the save adds no second loopback zone and the list ends with this one.
    AddZone(kZonePrimary, "0.0.127.in-addr.arpa", "named.local");
    ASSERT_TRUE(model_.Save(0));
    const std::vector<std::string> expected = {
        "Cache\t\t.\t\t\tnamed.root",
        "Primary\t\tabc.def\t\t\tdb.7",
        "Primary\t\tabcd.def\t\tdb.8",
        "Primary\t\tabcdefghijk.def\t\tdb.15",
        "Primary\t\tabcdefghijkl.def\tdb.16",
        "Secondary\texample\t\t\t10.0.0.1 10.0.0.2 \tdb.example",
        "Stub\t\tstub.example.com\t10.0.0.3 \t",
        "Primary\t\t0.0.127.in-addr.arpa\tnamed.local",
    };
    EXPECT_EQ(ZoneLines(), expected);
}

TEST_F(BootWriterTest, RootPrimaryIsReplacedByRootHintsZone) {
    AddZone(kZonePrimary, "example.com", "db.example");
    AddZone(kZonePrimary, ".", "db.root");
    ASSERT_TRUE(model_.Save(0));
    const std::vector<std::string> expected = {
        "Cache\t\t.\t\t\tnamed.root",
        "Primary\t\texample.com\t\tdb.example",
        "Primary\t\t0.0.127.in-addr.arpa\tnamed.local",
    };
    EXPECT_EQ(ZoneLines(), expected);
    // Two zones went in and three come out: the root primary is gone, and a cache zone and the
    // loopback zone have been added.
    ASSERT_EQ(model_.zones.GetCount(), 3);
    // The new cache zone goes to the front, although the primary it replaces stood last.
    const CZone* cache = ElementAt<CZone>(model_.zones, 0);
    EXPECT_EQ(cache->kind, kZoneCache);
    EXPECT_FALSE(cache->loaded);
}

TEST_F(BootWriterTest, LoopbackZoneIsMadeWithItsRecords) {
    AddZone(kZoneCache, ".", "named.root");
    ASSERT_TRUE(model_.Save(0));
    ASSERT_EQ(model_.zones.GetCount(), 2);
    const CZone* loopback = ElementAt<CZone>(model_.zones, 1);
    EXPECT_EQ(loopback->domain, "0.0.127.in-addr.arpa");
    // The made zone counts as loaded because its records exist in memory, unlike the cache zone in
    // the test above, which is only named.
    EXPECT_TRUE(loopback->loaded);
    ASSERT_EQ(loopback->records.GetCount(), 3);
    const CRR* soa = ElementAt<CRR>(loopback->records, 0);
    EXPECT_EQ(soa->recordType, kTypeSoa);
    EXPECT_EQ(soa->data1, "ns1.example.com");
    EXPECT_EQ(soa->data2, "hostmaster.ns1.example.com");
    // Eight days in seconds: 8 times 86400.
    EXPECT_EQ(soa->expire, 691200);
    const CRR* ptr = ElementAt<CRR>(loopback->records, 2);
    EXPECT_EQ(ptr->recordType, kTypePtr);
    EXPECT_EQ(ptr->ownerName, "1.0.0.127.in-addr.arpa");
    EXPECT_EQ(ptr->data1, "localhost");
    // BIND's own checker must accept the written file, so the tool has to be installed where the
    // tests run. The error stream is joined to the output so that a failure shows the checker's
    // words.
    const auto check = testing_support::RunCommand(
        "named-checkzone -i local 0.0.127.in-addr.arpa " + etc_ + "named.local 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(BootWriterTest, RootHintsComeFromTheProgramDirectory) {
    AddZone(kZoneCache, ".", "named.root");
    ASSERT_TRUE(model_.Save(0));
    // The copy must match byte for byte. Its source is found through ImagePath, where
    // %SystemRoot%/bin/corvane-service leads to the bin directory.
    EXPECT_EQ(ReadFile(etc_ + "named.root"), ReadFile(root_.file("bin/named.root")));
}

TEST_F(BootWriterTest, ExistingRootHintsAreKept) {
    // A file the user may have edited must win over the copy from the program directory.
    WriteFile(etc_ + "named.root", "; mine\n");
    AddZone(kZoneCache, ".", "named.root");
    ASSERT_TRUE(model_.Save(0));
    EXPECT_EQ(ReadFile(etc_ + "named.root"), "; mine\n");
}

TEST_F(BootWriterTest, NoRootHintsWithoutTheServiceKey) {
    WriteRegistry(false);
    AddZone(kZoneCache, ".", "named.root");
    // With no ImagePath there is no place to copy from. That is not an error: the save succeeds
    // and merely leaves the hints out.
    ASSERT_TRUE(model_.Save(0));
    EXPECT_FALSE(fs::exists(etc_ + "named.root"));
}

// The message names the file the user knows, not the temporary file beside
// it, and carries the error for a text of its own.
TEST_F(BootWriterTest, TemporaryFileThatCannotBeCreated) {
    WriteFile(bootPath_, "old\n");
    // Has to exist before the save, since it collects the messages given while it lives. The model
    // has no zones, so no zone file is written and the failing create is that of the boot file.
    MessageRecorder recorder;
    platform::FailFileOperationForTesting(platform::FileOperation::Create, 1, EACCES);
    EXPECT_FALSE(model_.Save(0));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text,
              "Can't create file \"" + bootPath_ + "\", error : " + std::to_string(EACCES) + " !");
    EXPECT_EQ(recorder.messages()[0].error, EACCES);
    EXPECT_EQ(BootText(), "old\n");
}

TEST_F(BootWriterTest, ReplaceThatFailsIsReported) {
    WriteFile(bootPath_, "old\n");
    MessageRecorder recorder;
    platform::FailFileOperationForTesting(platform::FileOperation::Rename, 1, EXDEV);
    EXPECT_FALSE(model_.Save(0));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text,
              "Can't replace file \"" + bootPath_ + "\", error : " + std::to_string(EXDEV) + " !");
    EXPECT_EQ(BootText(), "old\n");
    // The one entry left is named.boot itself, which shows that the temporary file was removed
    // after the failed rename.
    EXPECT_EQ(std::distance(fs::directory_iterator(etc_), fs::directory_iterator()), 1);
}

TEST_F(BootWriterTest, BootFileNotReadWholeIsKeptBesideIt) {
    // The reader stops at the directory that does not exist, so zone b is missing from the model.
    // A plain save would lose it, which is why the old text has to be kept.
    const std::string old =
        "primary a db.a\ndirectory " + root_.file("missing") + "\nprimary b db.b\n";
    WriteFile(bootPath_, old);
    ASSERT_FALSE(model_.LoadDefault());
    // The directory that could not be entered is corrected before saving.
    model_.directory = etc_;
    MessageRecorder recorder;
    ASSERT_TRUE(model_.Save(0));
    EXPECT_EQ(ReadFile(bootPath_ + ".old"), old);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_NE(recorder.messages()[0].text.find(bootPath_ + ".old"), std::string::npos);
    // The second save must neither report again nor copy once more: by now named.boot holds the
    // shortened text, and copying that would destroy the only full one.
    ASSERT_TRUE(model_.Save(0));
    EXPECT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(ReadFile(bootPath_ + ".old"), old);
}

// Load answers true, but the model holds less than the files say: an include
// that stopped early or is missing, a line the reader refused.
TEST_F(BootWriterTest, BootFileWithPartsNotReadIsKeptBesideIt) {
    const std::string included = root_.file("zones.boot");
    WriteFile(included,
              "primary b db.b\ndirectory " + root_.file("missing") + "\nprimary c db.c\n");
    using namespace std::string_literals;
    // The s suffix on the last case builds the string with its full length. A plain literal would
    // be cut at the NUL byte, and the bad line would lose the part that makes it bad.
    const std::string cases[] = {
        "primary a db.a\ninclude " + included + "\n",
        "primary a db.a\ninclude " + root_.file("absent.boot") + "\n",
        "primary a db.a\nprimary b db\0.b\n"s,
    };
    for (const std::string& old : cases) {
        SCOPED_TRACE(old);
        // The copy left by the round before must go, or the check below could be met by an old
        // file. The model is the same object in every round, so each load also has to replace what
        // the last one read.
        fs::remove(bootPath_ + ".old");
        WriteFile(bootPath_, old);
        ASSERT_TRUE(model_.LoadDefault());
        // A save fails when it cannot enter the model's directory, and the first case names a
        // missing one in its include.
        model_.directory = etc_;
        MessageRecorder recorder;
        ASSERT_TRUE(model_.Save(0));
        EXPECT_EQ(ReadFile(bootPath_ + ".old"), old);
        EXPECT_EQ(recorder.messages().size(), 1u);
    }
}

TEST_F(BootWriterTest, ZoneThatFailsToWriteMakesSaveFalseAfterTheRest) {
    AddZone(kZoneCache, ".", "named.root");
    CZone* broken = AddZone(kZonePrimary, "broken.example", "missing-dir/db.broken");
    // Marked as loaded so that the save tries to write its file, which must fail because
    // missing-dir does not exist.
    broken->loaded = true;
    WriteFile(bootPath_, "old\n");
    MessageRecorder recorder;
    EXPECT_FALSE(model_.Save(0));
    EXPECT_FALSE(recorder.messages().empty());
    // The other zones are written all the same, then put back: the boot
    // file, which would name the missing file, stays as it was, and the
    // loopback zone file that the save made goes.
    EXPECT_FALSE(fs::exists(etc_ + "named.local"));
    // Cache, broken and loopback: the zone added by the save stays in the model although its file
    // has been taken away again.
    EXPECT_EQ(model_.zones.GetCount(), 3);
    EXPECT_EQ(BootText(), "old\n");
}

TEST_F(BootWriterTest, DirectoryThatCannotBeEnteredFailsTheSaveBeforeAnyFile) {
    const std::string missing = root_.file("missing");
    model_.directory = missing;
    // The loaded mark gives the save a zone file to write, so the check that db.example is absent
    // has something to catch.
    AddZone(kZonePrimary, "example.com", "db.example")->loaded = true;
    WriteFile(bootPath_, "old\n");
    // The zone files have relative names. If the save went on without entering its directory, they
    // would land in the current one, which is why the checks below look in the root.
    fs::current_path(root_.path());
    MessageRecorder recorder;
    EXPECT_FALSE(model_.Save(0));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, "Can't enter directory \"" + missing +
                                               "\", error : " + std::to_string(ENOENT) + " !");
    EXPECT_EQ(BootText(), "old\n");
    EXPECT_FALSE(fs::exists(root_.file("db.example")));
    EXPECT_FALSE(fs::exists(root_.file("named.local")));
    EXPECT_FALSE(fs::exists(root_.file("named.root")));
}

// Everything the reader reads back; what the layout leaves out by design (the
// cache refresh number, masks of forwarders and masters) is not part of it.
std::string Describe(const CBootFile& model) {
    std::ostringstream out;
    out << model.directory << '|' << model.forwardOnly << model.noRecursion << model.queryLog
        << model.fakeIQuery << '|' << model.transfersIn << '|' << model.transfersPerNs << '\n';
    // The masks flag is false for forwarders and masters, whose masks the writer drops; comparing
    // them would make every round trip differ.
    const auto list = [&out](const char* name, const TList& addresses, bool masks) {
        out << name;
        for (int i = 0; i < addresses.GetCount(); ++i) {
            const Address* address = ElementAt<Address>(addresses, i);
            out << ' ' << address->GetText();
            if (masks)
                out << '&' << address->GetMaskText();
        }
        out << '\n';
    };
    list("sort", model.sortList, true);
    list("forwarders", model.forwarders, false);
    list("bogus", model.bogusNs, true);
    list("xfr", model.xfrNets, true);
    for (int i = 0; i < model.noForward.GetCount(); ++i)
        out << "noforward " << ElementAt<StrLnk>(model.noForward, i)->GetText() << '\n';
    for (int i = 0; i < model.zones.GetCount(); ++i) {
        const CZone* zone = ElementAt<CZone>(model.zones, i);
        out << "zone " << zone->kind << ' ' << zone->domain << ' ' << zone->fileName;
        // Called with an empty name so that the masters continue the zone's line, and the helper
        // then ends it. Zones are described in list order, so a changed order counts as a
        // difference.
        list("", zone->masters, false);
    }
    return out.str();
}

TEST_F(BootWriterTest, ReadWriteReadGivesTheSameModel) {
    // Loading enters the directory named in the boot file, so it must exist. The blank in its name
    // also tests that the path is quoted again on writing.
    fs::create_directories(root_.file("my dns"));
    // An absolute path, because the include comes after the directory line and must not depend on
    // where that leads.
    const std::string included = root_.file("more.boot");
    WriteFile(included, "bogusns 1.2.3.4\ntcplist 192.168.1.0\n");
    WriteFile(bootPath_, "directory \"" + root_.file("my dns") +
                             "\"\n"
                             "max-fetch 4\nlimit transfers-per-ns 5\nlimit datasize 2M\n"
                             "slave\noptions query-log no-recursion\n"
                             "sortlist 10.0.0.0 172.16.1.0&255.255.255.0\n"
                             "forwarders 10.0.0.53 10.0.0.54&255.0.0.0\n"
                             "noforward a.example b.example\n"
                             "include " +
                             included +
                             "\n"
                             "xfrnets 10.1.0.0&255.255.0.0\n"
                             "cache . named.root 3600\n"
                             "primary example.com db.example\n"
                             "primary \"with blank.example\" \"db with blank\"\n"
                             "primary 0.0.127.in-addr.arpa named.local\n"
                             "secondary example.org 10.0.0.1&255.0.0.0 10.0.0.2 db.org\n"
                             "stub stub.example.org 10.0.0.3\n");
    ASSERT_TRUE(model_.LoadDefault());
    // Taken before the save, which may add zones. The input already has a cache and a loopback
    // zone, so nothing should be added and the two descriptions can be equal.
    const std::string first = Describe(model_);
    ASSERT_TRUE(model_.Save(0));
    const std::string written = BootText();
    // Directives that are not written in their own form.
    EXPECT_NE(written.find("max-fetch 4\nlimit transfers-per-ns 5\n\noptions no-recursion "
                           "query-log forward-only\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("BogusNS 1.2.3.4&255.255.255.255\n"
                           "TCPList 192.168.1.0&255.255.255.0 10.1.0.0&255.255.0.0\n"),
              std::string::npos)
        << written;
    // The included lines are written in place, slave becomes the forward-only option, and the
    // datasize limit and the cache refresh number are dropped.
    for (const char* gone : {"include", "datasize", "slave", "3600"})
        EXPECT_EQ(written.find(gone), std::string::npos) << gone;
    // A fresh model, so that nothing kept from the first load can hide a line that was written
    // wrongly.
    CBootFile again;
    ASSERT_TRUE(again.LoadDefault()) << again.lastErrorText;
    EXPECT_EQ(Describe(again), first);
    EXPECT_EQ(again.lastErrorText, "");
    // A second save of the model read back writes the same file but the date.
    ASSERT_TRUE(again.Save(0));
    // The clock is fixed, so even the date line agrees and the whole text can be compared.
    EXPECT_EQ(BootText(), written);
}

// Zone and file names that the boot file's words cannot hold as they are come
// back from the file as they were written, and so does every other zone.
TEST_F(BootWriterTest, AwkwardNamesReadBackAsTheyWere) {
    // Each awkward character appears in both the domain and the file name. The plain pair comes
    // last to show that a zone after the awkward ones is still read whole.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"we\"ird.example", "db.we\"ird"}, {"back\\slash.example", "db\\back"},
        {"semi;colon.example", "db;semi"}, {"with blank.example", "db with blank"},
        {"tab\there.example", "db\ttab"},  {"all \" \\ ;.example", "\"; \\"},
        {"plain.example", "db.plain"},
    };
    for (const auto& [domain, file] : names)
        AddZone(kZonePrimary, domain, file);
    ASSERT_TRUE(model_.Save(0));
    CBootFile again;
    ASSERT_TRUE(again.LoadDefault()) << again.lastErrorText << "\n" << BootText();
    EXPECT_EQ(again.lastErrorText, "");
    std::vector<std::pair<std::string, std::string>> read;
    for (int i = 0; i < again.zones.GetCount(); ++i) {
        const CZone& zone = *ElementAt<CZone>(again.zones, i);
        // Leaves out the zones that the save may add itself, so that only the pairs above remain
        // to be compared, order included.
        if (zone.kind == kZonePrimary && zone.domain != "0.0.127.in-addr.arpa")
            read.emplace_back(zone.domain, zone.fileName);
    }
    EXPECT_EQ(read, names) << BootText();
}

TEST_F(BootWriterTest, SecondSaveWritesTheSameFiles) {
    WriteFile(etc_ + "db.example",
              "@ IN SOA ns1 hostmaster ( 1997010101 10800 3600 691200 86400 )\n"
              " IN NS ns1\nns1 IN A 10.0.0.1\nwww IN A 10.0.0.2\n");
    AddZone(kZoneCache, ".", "named.root");
    CZone* zone = AddZone(kZonePrimary, "example.com", "db.example");
    model_.directory = etc_;
    // The zone's file name is relative, so Load finds db.example only from the directory in which
    // it was written.
    fs::current_path(etc_);
    ASSERT_GE(zone->Load(), 0);
    ASSERT_TRUE(model_.Save(0));
    const std::string boot = BootText();
    const std::string zoneFile = ReadFile(etc_ + "db.example");
    const std::string loopback = ReadFile(etc_ + "named.local");
    ASSERT_TRUE(model_.Save(0));
    EXPECT_EQ(BootText(), boot);
    // This also covers the serial number: a second save with nothing changed must not raise it.
    EXPECT_EQ(ReadFile(etc_ + "db.example"), zoneFile);
    EXPECT_EQ(ReadFile(etc_ + "named.local"), loopback);
    // The serial 1997010101 became the date of the fixed clock followed by 01.
    EXPECT_NE(zoneFile.find("1997122501"), std::string::npos) << zoneFile;
}

} // namespace
