/*
 * Saves whole configurations from a temporary system directory and checks the reverse zones that
 * come out. Each fixture test writes zone files, names them in a boot file through LoadBoot, calls
 * Save, and then looks at the zone list, the records or the files on disk. Save(1) derives pointer
 * records from the addresses in the forward zones, while Save(0) leaves the reverse zones alone.
 */
#include "model/boot_file.h"
#include "model/reverse_map.h"
#include "model/zone.h"
#include "platform/clock.h"
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <utility>
#include <vector>

using testing_support::MessageRecorder;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

namespace fs = std::filesystem;

using Hosts = std::vector<std::pair<std::string, std::string>>;

TEST(ReverseNames, FromTheAddressValueInBothModes) {
    struct Case {
        const char* address;
        int reverseClassC;
        const char* zone;
    };
    const Case cases[] = {
        {"192.168.1.5", 1, "1.168.192.in-addr.arpa"}, {"172.16.4.9", 1, "4.16.172.in-addr.arpa"},
        {"10.1.2.3", 1, "2.1.10.in-addr.arpa"},       {"192.168.1.5", 0, "1.168.192.in-addr.arpa"},
        {"172.16.4.9", 0, "16.172.in-addr.arpa"},     {"10.1.2.3", 0, "10.in-addr.arpa"},
        {"224.1.2.3", 0, "224.in-addr.arpa"},         {"10.1", 1, "0.0.10.in-addr.arpa"},
    };
    for (const Case& c : cases) {
        Address address;
        ASSERT_TRUE(address.SetFromText(c.address));
        EXPECT_EQ(ReverseZoneName(address.GetValue(), c.reverseClassC), c.zone) << c.address;
    }
    Address typed;
    typed.SetFromText("10.1");
    EXPECT_EQ(PointerName(typed.GetValue()), "1.0.0.10.in-addr.arpa");
}

class ReverseMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(etc_);
        fs::create_directories(root_.file("system32/config"));
        // A new reverse zone takes its name server from here: Hostname and Domain make the
        // ns1.example.com seen in the SOA and NS records the tests expect.
        WriteFile(root_.file("system32/config/registry.reg"),
                  "REGEDIT4\n\n"
                  "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters]\n"
                  "\"Hostname\"=\"ns1\"\n\"Domain\"=\"example.com\"\n");
        WriteFile(etc_ + "named.root", ".\t3600000\tIN\tNS\tA.ROOT-SERVERS.NET.\n");
        // LoadDefault finds its directory through this variable, so the model stays inside the
        // temporary tree.
        setenv("SystemRoot", root_.path().c_str(), 1);
        setenv("USERNAME", "tester", 1);
        // Fixes the date part of new serials at 19971225.
        platform::SetClockForTesting(883008000);
    }
    void TearDown() override { platform::SetClockForTesting(std::nullopt); }

    void WriteForwardZone(const std::string& domain, const Hosts& hosts) {
        std::string text = "@ IN SOA ns1." + domain + ". hostmaster." + domain +
                           ". ( 1997010101 10800 3600 691200 86400 )\n\tIN\tNS\tns1." + domain +
                           ".\n";
        for (const auto& [name, address] : hosts)
            text += name + "\tIN\tA\t" + address + "\n";
        WriteFile(etc_ + domain + ".db", text);
    }

    // The ns.other names differ from those of a newly made zone, so a test can tell a kept SOA
    // from a fresh one.
    void WriteReverseZone(const std::string& domain, const std::string& records) {
        WriteFile(etc_ + domain + ".db",
                  "@ IN SOA ns.other. admin.other. ( 1997010101 10800 3600 691200 86400 )\n" +
                      records);
    }

    // Loads a boot file naming the given zones (forward zones before reverse
    // ones, as the file lists them).
    void LoadBoot(const std::vector<std::string>& primaries) {
        std::string text = "directory " + etc_ + "\ncache . named.root\n";
        for (const std::string& domain : primaries)
            text += "primary " + domain + " " + domain + ".db\n";
        // The loopback zone comes last in the file, so zones that follow it in the expected lists
        // were put there by Save.
        text += "primary 0.0.127.in-addr.arpa named.local\n";
        WriteFile(etc_ + "named.local",
                  "@ IN SOA ns1.example.com. hostmaster.example.com. ( 1 2 3 4 5 )\n"
                  "\tIN\tNS\tns1.example.com.\n1\tIN\tPTR\tlocalhost.\n");
        WriteFile(etc_ + "named.boot", text);
        // A failed ASSERT ends this helper only; the calling test goes on with a model that did
        // not load.
        ASSERT_TRUE(model_.LoadDefault()) << model_.lastErrorText;
    }

    std::vector<std::string> Domains() const {
        std::vector<std::string> domains;
        for (int i = 0; i < model_.zones.GetCount(); ++i)
            domains.push_back(ElementAt<CZone>(model_.zones, i)->domain);
        return domains;
    }

    const CZone* FindZone(const std::string& domain) const {
        for (int i = 0; i < model_.zones.GetCount(); ++i) {
            const CZone* zone = ElementAt<CZone>(model_.zones, i);
            if (zone->domain == domain)
                return zone;
        }
        return nullptr;
    }

    // Type, owner and first datum of every record of a zone.
    std::vector<std::string> Records(const std::string& domain) const {
        std::vector<std::string> records;
        const CZone* zone = FindZone(domain);
        // A missing zone gives an empty list, so the comparison in the test fails instead of
        // following a null pointer.
        if (zone == nullptr)
            return records;
        for (int i = 0; i < zone->records.GetCount(); ++i) {
            const CRR* record = ElementAt<CRR>(zone->records, i);
            records.push_back(record->GetTypeName() + " " + record->ownerName + " " +
                              record->data1);
        }
        return records;
    }

    // Must stay declared before etc_, whose initializer uses it, because members are initialized
    // in declaration order.
    TempDir root_;
    std::string etc_ = root_.file("system32/drivers/etc/");
    CBootFile model_;
};

TEST_F(ReverseMapTest, CClassModeMakesOneZonePerThreeOctets) {
    WriteForwardZone("example.com",
                     {{"a", "192.168.1.5"}, {"b", "192.168.2.7"}, {"localhost", "127.0.0.1"}});
    LoadBoot({"example.com"});
    ASSERT_TRUE(model_.Save(1));
    const std::vector<std::string> domains = {".", "example.com", "0.0.127.in-addr.arpa",
                                              "1.168.192.in-addr.arpa", "2.168.192.in-addr.arpa"};
    EXPECT_EQ(Domains(), domains);
    // A new zone holds an SOA and an NS for the local host, then one pointer per address, hence
    // the 3 records counted for the second zone.
    const std::vector<std::string> first = {
        "soa 1.168.192.in-addr.arpa ns1.example.com",
        "ns 1.168.192.in-addr.arpa ns1.example.com",
        "ptr 5.1.168.192.in-addr.arpa a.example.com",
    };
    EXPECT_EQ(Records("1.168.192.in-addr.arpa"), first);
    EXPECT_EQ(Records("2.168.192.in-addr.arpa").size(), 3u);
    EXPECT_EQ(FindZone("2.168.192.in-addr.arpa")->fileName, "2.168.192.in-addr.arpa.db");
    // The loopback zone of the file is not touched.
    EXPECT_FALSE(FindZone("0.0.127.in-addr.arpa")->loaded);
    // The new zones must stand last in the boot file, directly before its closing comment.
    const std::string boot = ReadFile(etc_ + "named.boot");
    EXPECT_NE(boot.find("Primary\t\t1.168.192.in-addr.arpa\t1.168.192.in-addr.arpa.db\n"
                        "Primary\t\t2.168.192.in-addr.arpa\t2.168.192.in-addr.arpa.db\n"
                        "\n; EOF Named.Boot\n"),
              std::string::npos)
        << boot;
    EXPECT_TRUE(fs::exists(etc_ + "1.168.192.in-addr.arpa.db"));
}

TEST_F(ReverseMapTest, AddressClassModeGroupsByClass) {
    WriteForwardZone(
        "example.com",
        {{"w", "192.168.1.5"}, {"y", "10.9.8.7"}, {"z", "172.16.4.9"}, {"x", "10.1.2.3"}});
    LoadBoot({"example.com"});
    model_.reverseClassC = 0;
    ASSERT_TRUE(model_.Save(1));
    const std::vector<std::string> domains = {".",
                                              "example.com",
                                              "0.0.127.in-addr.arpa",
                                              "10.in-addr.arpa",
                                              "16.172.in-addr.arpa",
                                              "1.168.192.in-addr.arpa"};
    EXPECT_EQ(Domains(), domains);
    const std::vector<std::string> classA = {
        "soa 10.in-addr.arpa ns1.example.com",
        "ns 10.in-addr.arpa ns1.example.com",
        "ptr 3.2.1.10.in-addr.arpa x.example.com",
        "ptr 7.8.9.10.in-addr.arpa y.example.com",
    };
    EXPECT_EQ(Records("10.in-addr.arpa"), classA);
}

TEST_F(ReverseMapTest, ZonesFollowInUnsignedAddressOrder) {
    WriteForwardZone("example.com", {{"high", "200.1.1.1"}, {"low", "10.0.0.1"}});
    LoadBoot({"example.com"});
    ASSERT_TRUE(model_.Save(1));
    const std::vector<std::string> domains = {".", "example.com", "0.0.127.in-addr.arpa",
                                              "0.0.10.in-addr.arpa", "1.1.200.in-addr.arpa"};
    EXPECT_EQ(Domains(), domains);
}

TEST_F(ReverseMapTest, SameAddressTwiceGivesTwoPointers) {
    // The zone's own name and www share an address, and neither pointer replaces the other.
    WriteForwardZone("example.com", {{"@", "192.168.1.5"}, {"www", "192.168.1.5"}});
    LoadBoot({"example.com"});
    ASSERT_TRUE(model_.Save(1));
    const std::vector<std::string> records = {
        "soa 1.168.192.in-addr.arpa ns1.example.com",
        "ns 1.168.192.in-addr.arpa ns1.example.com",
        "ptr 5.1.168.192.in-addr.arpa example.com",
        "ptr 5.1.168.192.in-addr.arpa www.example.com",
    };
    EXPECT_EQ(Records("1.168.192.in-addr.arpa"), records);
}

TEST_F(ReverseMapTest, PointerNamesComeFromTheValue) {
    WriteForwardZone("example.com", {{"short", "10.1"}});
    LoadBoot({"example.com"});
    ASSERT_TRUE(model_.Save(1));
    const std::vector<std::string> records = {
        "soa 0.0.10.in-addr.arpa ns1.example.com",
        "ns 0.0.10.in-addr.arpa ns1.example.com",
        "ptr 1.0.0.10.in-addr.arpa short.example.com",
    };
    EXPECT_EQ(Records("0.0.10.in-addr.arpa"), records);
}

TEST_F(ReverseMapTest, LoopbackHostsMakeNoSecondLoopbackZone) {
    WriteForwardZone("example.com", {{"localhost", "127.0.0.1"}, {"lo2", "127.0.0.2"}});
    LoadBoot({"example.com"});
    // Kept to show that two saves leave the loopback file byte for byte as it was. The 127
    // addresses ask for no reverse zone of their own, so neither save may add one.
    const std::string loopback = ReadFile(etc_ + "named.local");
    ASSERT_TRUE(model_.Save(1));
    ASSERT_TRUE(model_.Save(1));
    const std::vector<std::string> domains = {".", "example.com", "0.0.127.in-addr.arpa"};
    EXPECT_EQ(Domains(), domains);
    EXPECT_EQ(ReadFile(etc_ + "named.local"), loopback);
}

TEST_F(ReverseMapTest, ExistingReverseZoneKeepsItsOtherRecords) {
    WriteForwardZone("example.com", {{"a", "192.168.1.5"}});
    // Pointers are rebuilt from the forward zones, so the one for 9 goes and the one for 5 comes
    // in. SOA, NS and TXT stay as they were read.
    WriteReverseZone("1.168.192.in-addr.arpa", "\tIN\tNS\tns.other.\n"
                                               "\tIN\tTXT\t\"kept\"\n"
                                               "9\tIN\tPTR\tgone.example.com.\n");
    LoadBoot({"example.com", "1.168.192.in-addr.arpa"});
    ASSERT_TRUE(model_.Save(1));
    const std::vector<std::string> records = {
        "soa 1.168.192.in-addr.arpa ns.other",
        "ns 1.168.192.in-addr.arpa ns.other",
        "txt 1.168.192.in-addr.arpa kept",
        "ptr 5.1.168.192.in-addr.arpa a.example.com",
    };
    EXPECT_EQ(Records("1.168.192.in-addr.arpa"), records);
    // The kept zone moves behind the loopback zone, although the boot file named it earlier.
    EXPECT_EQ(ElementAt<CZone>(model_.zones, model_.zones.GetCount() - 1)->domain,
              "1.168.192.in-addr.arpa");
}

TEST_F(ReverseMapTest, ReverseZonesNoAddressNeedsAreDropped) {
    WriteForwardZone("example.com", {{"a", "192.168.1.5"}});
    WriteReverseZone("9.9.10.in-addr.arpa", "1\tIN\tPTR\told.example.com.\n");
    WriteReverseZone("168.192.in-addr.arpa", "5.1\tIN\tPTR\ta.example.com.\n");
    LoadBoot({"example.com", "9.9.10.in-addr.arpa", "168.192.in-addr.arpa"});
    ASSERT_TRUE(model_.Save(1));
    const std::vector<std::string> domains = {".", "example.com", "0.0.127.in-addr.arpa",
                                              "1.168.192.in-addr.arpa"};
    EXPECT_EQ(Domains(), domains);
    const std::string boot = ReadFile(etc_ + "named.boot");
    EXPECT_EQ(boot.find("9.9.10.in-addr.arpa"), std::string::npos);
    // The leading tab is needed: without it the search would find this name inside
    // 1.168.192.in-addr.arpa.
    EXPECT_EQ(boot.find("\t168.192.in-addr.arpa"), std::string::npos);
    // Dropping a zone takes its line out of the boot file, but its zone file stays on disk.
    EXPECT_TRUE(fs::exists(etc_ + "9.9.10.in-addr.arpa.db"));
}

TEST_F(ReverseMapTest, AdvancedSaveLeavesReverseZonesAlone) {
    WriteForwardZone("example.com", {{"a", "192.168.1.5"}});
    WriteReverseZone("9.9.10.in-addr.arpa", "1\tIN\tPTR\told.example.com.\n");
    const std::string reverse = ReadFile(etc_ + "9.9.10.in-addr.arpa.db");
    LoadBoot({"example.com", "9.9.10.in-addr.arpa"});
    ASSERT_TRUE(model_.Save(0));
    const std::vector<std::string> domains = {".", "example.com", "9.9.10.in-addr.arpa",
                                              "0.0.127.in-addr.arpa"};
    EXPECT_EQ(Domains(), domains);
    EXPECT_EQ(ReadFile(etc_ + "9.9.10.in-addr.arpa.db"), reverse);
    // Save(0) does not read in a zone that has not been loaded.
    EXPECT_FALSE(FindZone("example.com")->loaded);
}

TEST_F(ReverseMapTest, BeginnerSaveRewritesEveryForwardZone) {
    WriteForwardZone("example.com", {{"a", "192.168.1.5"}});
    WriteForwardZone("example.net", {{"b", "192.168.1.6"}});
    LoadBoot({"example.com", "example.net"});
    // The title goes into a comment in each written zone file, so finding it there shows that the
    // file was rewritten.
    model_.title = "'Corvane Database' control panel applet";
    ASSERT_TRUE(model_.Save(1));
    for (const char* domain : {"example.com", "example.net", "1.168.192.in-addr.arpa"}) {
        // Save(1) has to load the forward zones to get at their addresses, and the new reverse
        // zone counts as loaded too.
        EXPECT_TRUE(FindZone(domain)->loaded) << domain;
        EXPECT_NE(ReadFile(etc_ + domain + ".db").find("; " + model_.title + " output."),
                  std::string::npos)
            << domain;
    }
    // Both forward zones feed the same reverse zone: SOA, NS and two pointers.
    EXPECT_EQ(Records("1.168.192.in-addr.arpa").size(), 4u);
}

TEST_F(ReverseMapTest, BeginnerZoneFilesPassTheServersChecker) {
    // ns1 has an address because the zone's NS record names it, and the checker refuses a name
    // server inside the zone without one.
    WriteForwardZone("example.com", {{"ns1", "192.168.1.1"},
                                     {"www", "192.168.1.5"},
                                     {"mail", "172.16.4.9"},
                                     {"localhost", "127.0.0.1"}});
    LoadBoot({"example.com"});
    ASSERT_TRUE(model_.Save(1));
    for (int i = 0; i < model_.zones.GetCount(); ++i) {
        const CZone* zone = ElementAt<CZone>(model_.zones, i);
        if (zone->kind != kZonePrimary)
            continue;
        // Runs BIND's named-checkzone, which must be on the path. The option "-i local" keeps its
        // host checks to names inside the zone, so the result does not hang on outside lookups.
        // Error output is joined in for the failure text.
        const auto check = RunCommand("named-checkzone -i local " + zone->domain + " " + etc_ +
                                      zone->fileName + " 2>&1");
        EXPECT_EQ(check.status, 0) << zone->domain << "\n" << check.output;
    }
}

TEST_F(ReverseMapTest, SecondBeginnerSaveDiffersOnlyInReverseSerials) {
    WriteForwardZone("example.com", {{"a", "192.168.1.5"}, {"b", "10.0.0.1"}});
    WriteReverseZone("1.168.192.in-addr.arpa", "\tIN\tNS\tns.other.\n");
    LoadBoot({"example.com", "1.168.192.in-addr.arpa"});
    const std::vector<std::string> files = {"named.boot", "example.com.db",
                                            "1.168.192.in-addr.arpa.db", "0.0.10.in-addr.arpa.db"};
    ASSERT_TRUE(model_.Save(1));
    std::vector<std::string> first;
    for (const std::string& file : files)
        first.push_back(ReadFile(etc_ + file));
    const auto domains = Domains();
    ASSERT_TRUE(model_.Save(1));
    EXPECT_EQ(Domains(), domains);
    // Blanks out ten-digit serials so that the rest of the two saves can be compared byte for
    // byte.
    const std::regex serial("\\d{10}\t; Serial number");
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string second = ReadFile(etc_ + files[i]);
        EXPECT_EQ(std::regex_replace(second, serial, "S"),
                  std::regex_replace(first[i], serial, "S"))
            << files[i];
    }
    // A reverse zone read again from the file it was written to counts on.
    EXPECT_NE(ReadFile(etc_ + "0.0.10.in-addr.arpa.db").find("1997122502"), std::string::npos);
    // The forward file keeps even its serial: one taken from the date is not stored in the record,
    // so the second save works out the same number again.
    EXPECT_EQ(ReadFile(etc_ + "example.com.db"), first[1]);
}

TEST_F(ReverseMapTest, ZoneThatFailsToWriteLeavesTheReverseZonesInPlace) {
    WriteForwardZone("example.com", {{"a", "192.168.1.5"}});
    WriteReverseZone("1.168.192.in-addr.arpa", "\tIN\tNS\tns.other.\n");
    LoadBoot({"example.com", "1.168.192.in-addr.arpa"});
    // Index 0 is the root cache, so the first primary zone is at 1.
    CZone* forward = ElementAt<CZone>(model_.zones, 1);
    // Loading first matters: with the records in memory, the bad file name makes the write fail
    // and not the read.
    ASSERT_EQ(forward->Load(), 0);
    forward->fileName = "missing-dir/example.com.db";
    MessageRecorder recorder;
    EXPECT_FALSE(model_.Save(1));
    const CZone* reverse = FindZone("1.168.192.in-addr.arpa");
    ASSERT_NE(reverse, nullptr);
    // SOA and NS come from the file, and the third record is the pointer that the failed save had
    // already made.
    EXPECT_EQ(reverse->records.GetCount(), 3);
    // A second try, with the file name mended, writes everything.
    forward->fileName = "example.com.db";
    EXPECT_TRUE(model_.Save(1));
    EXPECT_NE(ReadFile(etc_ + "named.boot").find("Primary\t\t1.168.192.in-addr.arpa"),
              std::string::npos);
}

} // namespace
