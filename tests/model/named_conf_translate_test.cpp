/*
 * Turns named.boot directives into named.conf text and judges the result both by searching the
 * text and by running named-checkconf over it. Most tests hand their directives to Translate,
 * which writes and loads named.boot, translates the model with the settings in runtime_ and stores
 * the text as named.conf. Checkconf reads that stored file, so it has to run after the text is
 * written, and a change to runtime_ counts only if made before the translation. What cannot be
 * carried over is listed in conf.problems, which the tests check along with the text.
 */
#include "model/address.h"
#include "model/boot_file.h"
#include "model/named_conf.h"
#include "model/record.h"
#include "model/zone.h"
#include "platform/machine_root.h"
#include "platform/settings_store.h"
#include "test_support.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

namespace fs = std::filesystem;

// The shell's command -v exits with 0 only when it finds the program, so nothing is run just to
// see whether it exists.
bool HaveCheckconf() {
    return RunCommand("command -v named-checkconf >/dev/null 2>&1").status == 0;
}

// A small zone that can be loaded by itself: its only name server, ns1, lies inside the zone and
// has its address there.
std::string Zone(const std::string& origin) {
    return "$TTL 3600\n@ IN SOA ns1." + origin + ". hostmaster." + origin +
           ". 1 10800 3600 691200 86400\n  IN NS ns1." + origin + ".\nns1 IN A 127.0.0.1\n";
}

// A directory with zone files; the translation of a boot file read from it is
// written beside them as named.conf, with a key file of its own.
class NamedConfTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test of this
    // fixture meets half-filled settings.
    void SetUp() override {
        if (!HaveCheckconf())
            GTEST_SKIP() << "named-checkconf is not installed";
        // The key name must match runtime_.keyName below, because the controls statement refers to
        // the key by that name.
        WriteFile(
            dir_.file("rndc.key"),
            "key \"corvane-rndc\" { algorithm hmac-sha256; secret \"c2VjcmV0c2VjcmV0\"; };\n");
        runtime_.pidFile = dir_.file("named.pid");
        // The address is held in network byte order, hence htonl here and inet_addr in a later
        // test; the ports are plain numbers.
        runtime_.listenAddress = htonl(INADDR_LOOPBACK);
        runtime_.listenPort = 10053;
        runtime_.controlPort = 10953;
        runtime_.keyFile = dir_.file("rndc.key");
        runtime_.keyName = "corvane-rndc";
        runtime_.eventLogFile = dir_.file("Corvane.log");
        runtime_.debugLogFile = dir_.file("named.run");
        runtime_.stateDirectory = dir_.path();
    }
    // The reader enters the directory, which goes with the fixture.
    void TearDown() override { fs::current_path(fs::temp_directory_path()); }

    // Loads `boot` (its first line the directory of the fixture) and
    // translates it.
    NamedConf Translate(const std::string& boot) {
        // The directory line comes first so that relative file names in `boot`, included files
        // among them, are looked up in the fixture's directory.
        WriteFile(dir_.file("named.boot"), "directory " + dir_.path() + "\n" + boot);
        CBootFile model;
        EXPECT_TRUE(model.Load(dir_.file("named.boot"))) << model.lastErrorText;
        NamedConf conf = TranslateBootFile(model, runtime_);
        WriteFile(dir_.file("named.conf"), conf.text);
        return conf;
    }

    // Checks the named.conf last written. With -z the checker also loads the primary zones, so
    // their files must exist; with -p it prints the configuration as it parsed it. Error output is
    // joined to the normal output for use in failure messages.
    testing_support::CommandResult Checkconf(const std::string& flags = "") const {
        return RunCommand("named-checkconf " + flags + " \"" + dir_.file("named.conf") + "\" 2>&1");
    }

    TempDir dir_;
    NamedRuntime runtime_;
};

TEST_F(NamedConfTest, EveryDirectivePassesTheChecker) {
    WriteFile(dir_.file("example.com.db"), Zone("example.com"));
    WriteFile(dir_.file("example.net.db"), Zone("example.net"));
    WriteFile(dir_.file("named.root"), ". 3600000 IN NS a.root-servers.net.\n"
                                       "a.root-servers.net. 3600000 IN A 198.41.0.4\n");
    // This zone reaches the configuration only through the include directive, and it leads the
    // zone list below because the include precedes the other zones.
    WriteFile(dir_.file("more.boot"), "primary/IN example.net example.net.db\n");
    const NamedConf conf = Translate("sortlist 10.0.0.0 192.168.1.0&255.255.255.0\n"
                                     "max-fetch 5\n"
                                     "limit transfers-per-ns 3\n"
                                     "limit datasize 2M\n"
                                     "options no-recursion query-log forward-only fake-iquery\n"
                                     "forwarders 127.0.0.1 127.0.0.2&255.0.0.0\n"
                                     "noforward corp.example example.com\n"
                                     "slave\n"
                                     "bogusns 192.0.2.1 198.51.100.0&255.255.255.0\n"
                                     "tcplist 127.0.0.0\n"
                                     "xfrnets 10.1.2.3&255.255.0.0\n"
                                     "include more.boot\n"
                                     "cache . named.root\n"
                                     "primary example.com example.com.db\n"
                                     "secondary example.org 127.0.0.1 127.0.0.2 example.org.bak\n"
                                     "stub example.edu 127.0.0.1 example.edu.stub\n");
    // On failure only the first problem is shown; the message is not evaluated when the list is
    // empty.
    EXPECT_TRUE(conf.problems.empty()) << conf.problems.front();
    const auto check = Checkconf("-z");
    EXPECT_EQ(check.status, 0) << check.output << conf.text;
    const auto zones = RunCommand("named-checkconf -l \"" + dir_.file("named.conf") + "\"");
    // The noforward names come last. corp.example becomes a forward zone of its own, while
    // example.com, also named there, is already a primary zone and is not listed a second time.
    EXPECT_EQ(zones.output, "example.net IN _default primary\n"
                            ". IN _default hint\n"
                            "example.com IN _default primary\n"
                            "example.org IN _default secondary\n"
                            "example.edu IN _default stub\n"
                            "corp.example IN _default forward\n");
    const std::string expected[] = {
        "\trecursion no;\n",
        "\tdnssec-validation no;\n",
        "\tquerylog yes;\n",
        "\ttransfers-in 5;\n",
        "\ttransfers-per-ns 3;\n",
        "\tforwarders { 127.0.0.1; 127.0.0.2; };\n\tforward only;\n",
        "\tallow-transfer { 127.0.0.0/8; 10.1.0.0/16; };\n",
        "\tsortlist { { any; { 10.0.0.0/8; 192.168.1.0/24; }; }; };\n",
        "// fake-iquery",
        "\tlisten-on port 10053 { 127.0.0.1; };\n",
        "controls {\n\tinet 127.0.0.1 port 10953 allow { 127.0.0.1; } keys { \"corvane-rndc\"; "
        "};\n",
        "server 192.0.2.1/32 { bogus yes; };\nserver 198.51.100.0/24 { bogus yes; };\n",
        // A master at the listen address is this server, on its own port.
        "\ttype secondary;\n\tprimaries { 127.0.0.1 port 10053; 127.0.0.2; };\n"
        "\tfile \"example.org.bak\";\n\tmasterfile-format text;\n",
        "\ttype stub;\n\tprimaries { 127.0.0.1 port 10053; };\n\tfile \"example.edu.stub\";\n"
        "\tmasterfile-format text;\n",
        "\tseverity info;\n\t\tprint-time no;",
    };
    // Each string is searched for by itself, so the order of statements is left open except where
    // one string spans several lines.
    for (const std::string& text : expected)
        EXPECT_NE(conf.text.find(text), std::string::npos) << text << "\nin\n" << conf.text;
}

// The control key never leaves the machine, and a wildcard listen address
// (every address, BIND 9's any) still gives rndc an address to reach: the
// channel is on loopback.
TEST_F(NamedConfTest, TheControlChannelListensOnLoopback) {
    const struct {
        const char* listen;
        const char* listenOn;
        const char* control;
    } cases[] = {
        {"0.0.0.0", "any", "127.0.0.1"},
        {"192.0.2.7", "192.0.2.7", "127.0.0.1"},
        {"127.0.0.2", "127.0.0.2", "127.0.0.2"},
        {"127.0.0.1", "127.0.0.1", "127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listen);
        runtime_.listenAddress = inet_addr(c.listen);
        const NamedConf conf = Translate("");
        EXPECT_NE(conf.text.find(std::string("listen-on port 10053 { ") + c.listenOn + "; }"),
                  std::string::npos);
        EXPECT_NE(conf.text.find(std::string("controls {\n\tinet ") + c.control +
                                 " port 10953 allow { " + c.control + "; }"),
                  std::string::npos)
            << conf.text;
        EXPECT_EQ(Checkconf().status, 0) << Checkconf().output;
    }
}

TEST_F(NamedConfTest, DefaultsAllowRecursionWithoutValidation) {
    const NamedConf conf = Translate("");
    EXPECT_EQ(Checkconf().status, 0) << conf.text;
    EXPECT_NE(conf.text.find("\trecursion yes;\n"), std::string::npos);
    EXPECT_NE(conf.text.find("\tdnssec-validation no;\n"), std::string::npos);
    // Without xfrnets or tcplist the statement is left out altogether, which differs from a list
    // whose elements were all rejected: that one is written as none.
    EXPECT_EQ(conf.text.find("allow-transfer"), std::string::npos);
    // The space after the word matters: it matches "forward only" but not "forwarders".
    EXPECT_EQ(conf.text.find("forward "), std::string::npos);
}

// A mask that is not a prefix is not widened or narrowed into one: the element
// is reported and left out; a list left empty allows nobody.
TEST_F(NamedConfTest, MaskThatIsNotAPrefixIsReported) {
    const NamedConf conf =
        Translate("xfrnets 10.0.0.0&255.0.255.0\nsortlist 10.0.0.0&255.255.0.0 11.0.0.0&0.255.0.0\n"
                  "bogusns 192.0.2.0&255.255.255.253\n");
    ASSERT_EQ(conf.problems.size(), 3u);
    EXPECT_EQ(conf.problems[0], "xfrnets element 10.0.0.0 has the mask 255.0.255.0, which is not "
                                "a prefix; left out");
    EXPECT_NE(conf.problems[1].find("sortlist element 11.0.0.0"), std::string::npos);
    EXPECT_NE(conf.problems[2].find("bogusns element 192.0.2.0"), std::string::npos);
    // The only xfrnets element was dropped. Leaving the statement out as well would turn a
    // restriction into no restriction.
    EXPECT_NE(conf.text.find("\tallow-transfer { none; };\n"), std::string::npos);
    EXPECT_NE(conf.text.find("sortlist { { any; { 10.0.0.0/16; }; }; };"), std::string::npos);
    // The one bogusns element was rejected, so there must be no server statement at all.
    EXPECT_EQ(conf.text.find("server "), std::string::npos);
    EXPECT_EQ(Checkconf().status, 0) << conf.text;
}

// Names and paths from named.boot are strings to named, whatever they hold.
TEST_F(NamedConfTest, NamesCannotAddStatements) {
    // Two layers of escaping meet here: the C++ literal's and that of named.boot. The first line
    // reaches the reader as a quoted name holding \" twice, which stands for a name with real
    // quotes in it. The fifth has a backslash before a real line break, the sixth one before a
    // real tab.
    const NamedConf conf = Translate("primary \"a\\\"; }; zone \\\"injected\" a.db\n"
                                     "primary b.example \"b.db\\\"; allow-update { any; }; //\"\n"
                                     "primary \"c\\\\\\\"\" c.db\n"
                                     "noforward \"d\\\"; }; options { recursion yes; }; //\"\n"
                                     "primary \"line\\\nbreak\" e.db\n"
                                     "primary f.example \"tab\\\there\"\n");
    // The line break inside the fifth name is the one problem; the tab in the sixth line's file
    // name is accepted.
    ASSERT_EQ(conf.problems.size(), 1u);
    EXPECT_NE(conf.problems[0].find("control character"), std::string::npos);
    const auto printed = Checkconf("-p");
    ASSERT_EQ(printed.status, 0) << printed.output << conf.text;
    // A statement of its own would be printed on an indented line, hence the tab in the search.
    // Inside the file name the same word follows a space and does not match.
    EXPECT_EQ(printed.output.find("\tallow-update"), std::string::npos) << printed.output;
    // Within the zone name the printed quotes carry backslashes, so this text could appear only if
    // a separate zone had been made.
    EXPECT_EQ(printed.output.find("zone \"injected\""), std::string::npos);
    const auto zones = RunCommand("named-checkconf -l \"" + dir_.file("named.conf") + "\"");
    std::istringstream lines(zones.output);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        ++count;
    // Six lines less the one with the line break: four primary zones and the forward zone from
    // noforward.
    EXPECT_EQ(count, 5) << zones.output;
    EXPECT_NE(conf.text.find("file \"tab\there\";"), std::string::npos);
}

// Zone names are compared without regard to case. two.db is never written, so the check with -z
// relies on the first line, with one.db, being the one kept. The secondary line has a single word
// after its name, which is taken as the backup file, so no master remains and the zone is
// reported.
TEST_F(NamedConfTest, ZoneGivenTwiceKeepsTheFirst) {
    WriteFile(dir_.file("one.db"), Zone("example.com"));
    const NamedConf conf = Translate("primary example.com one.db\nprimary EXAMPLE.COM two.db\n"
                                     "secondary example.org example.org.bak\n");
    ASSERT_EQ(conf.problems.size(), 2u);
    EXPECT_NE(conf.problems[0].find("EXAMPLE.COM is given twice"), std::string::npos);
    EXPECT_NE(conf.problems[1].find("example.org names no master"), std::string::npos);
    EXPECT_EQ(Checkconf("-z").status, 0) << conf.text;
}

// BIND 9 takes a zone of another class only inside a view of that class; one
// in the default view fails the whole configuration.
TEST_F(NamedConfTest, ZonesOfOtherClassesAreLeftOut) {
    WriteFile(dir_.file("one.db"), Zone("example.com"));
    const NamedConf conf = Translate("primary/IN example.com one.db\n"
                                     "primary/CHAOS version.bind chaos.db\n"
                                     "secondary/HS hs.example 10.0.0.1 hs.bak\n");
    ASSERT_EQ(conf.problems.size(), 2u);
    EXPECT_NE(conf.problems[0].find("version.bind is of class CHAOS"), std::string::npos);
    EXPECT_NE(conf.problems[1].find("hs.example is of class HS"), std::string::npos);
    EXPECT_NE(conf.text.find("zone \"example.com\""), std::string::npos);
    // A zone left out is named in the problems only and leaves no trace in the text, not even a
    // comment.
    EXPECT_EQ(conf.text.find("version.bind"), std::string::npos);
    EXPECT_EQ(Checkconf("-z").status, 0) << conf.text;
}

// The result tests as false when the text cannot be written as a string: here a line break, a NUL
// and a DEL. Empty text is no failure and gives a pair of quotes.
TEST(NamedConfString, EscapesQuotesAndBackslashes) {
    EXPECT_EQ(NamedConfString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(NamedConfString(""), "\"\"");
    EXPECT_FALSE(NamedConfString("a\nb"));
    // The length is given because the literal would otherwise end at its NUL and be tested as
    // plain "a".
    EXPECT_FALSE(NamedConfString(std::string("a\0b", 3)));
    EXPECT_FALSE(NamedConfString("a\x7f"));
}

// What a beginner save of the demo root writes, host and reverse zone
// included, loads in the real server's checker.
TEST_F(NamedConfTest, PanelsConfigurationLoads) {
    const std::string root = dir_.file("root");
    std::string error;
    ASSERT_TRUE(platform::CreateMachineRoot(root, error)) << error;
    // Has to be set before the settings are opened and LoadDefault is called, so that both work on
    // the new root.
    setenv("SystemRoot", root.c_str(), 1);
    const auto tcpip = platform::SettingsKey::Open(platform::kTcpipKeyPath);
    ASSERT_TRUE(tcpip && tcpip->WriteString("Hostname", "localhost") &&
                tcpip->WriteString("Domain", ""));
    {
        // This model lives in a block of its own and is gone before the second one loads, so what
        // is translated comes from the saved files and not from memory.
        CBootFile model;
        ASSERT_TRUE(model.LoadDefault()) << model.lastErrorText;
        CZone* zone = nullptr;
        for (int i = 0; i < model.zones.GetCount(); ++i) {
            if (ElementAt<CZone>(model.zones, i)->domain == "example.com")
                zone = ElementAt<CZone>(model.zones, i);
        }
        ASSERT_NE(zone, nullptr);
        ASSERT_GE(zone->Load(), 0);
        auto* host = new CRR;
        host->origin = zone->domain;
        host->ownerName = "added.example.com";
        host->recordType = kTypeA;
        host->address = std::make_unique<Address>();
        ASSERT_TRUE(host->address->SetFromText("10.9.8.7"));
        // Hands the record to the zone's list, which is what the save goes through; no PTR record
        // is added by hand.
        host->AttachSorted(&zone->records);
        ASSERT_TRUE(model.Save(1));
    }
    CBootFile model;
    ASSERT_TRUE(model.LoadDefault()) << model.lastErrorText;
    const NamedConf conf = TranslateBootFile(model, runtime_);
    EXPECT_TRUE(conf.problems.empty());
    WriteFile(dir_.file("named.conf"), conf.text);
    // The new host has the address 10.9.8.7. Its first three numbers reversed, 8.9.10, name the
    // reverse zone, which must have come from the save.
    EXPECT_NE(conf.text.find("zone \"8.9.10.in-addr.arpa\""), std::string::npos) << conf.text;
    const auto check = Checkconf("-z");
    EXPECT_EQ(check.status, 0) << check.output << conf.text;
    // Being listed in the configuration is not enough: this line of output shows that the checker
    // read the generated zone file itself.
    EXPECT_NE(check.output.find("zone 8.9.10.in-addr.arpa/IN: loaded"), std::string::npos)
        << check.output;
    // The environment is shared by the whole process, and the root it names goes with the fixture.
    unsetenv("SystemRoot");
}

} // namespace
