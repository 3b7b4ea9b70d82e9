// corvane zone check gives the verdict the real server gives: what it refuses
// is an error (exit 2), what it only warns about or what we keep as read a
// warning (exit 1), a zone it loads without a word clean (exit 0).
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

// A complete small zone for example.com: the second line has no owner name, so its NS record
// belongs to the apex as well. Cases append lines to it, so that the finding comes from those
// lines. Its serial is 1, which is why a second SOA with serial 2 differs and one with serial 1
// does not.
const std::string kHead = "@ IN SOA ns hostmaster ( 1 3h 1h 1w 1d )\n"
                          "  IN NS ns\n"
                          "ns IN A 10.0.0.1\n";

struct Verdict {
    const char* name;
    std::string zone;
    int status;          // ours
    const char* finding; // on standard error, or "" for none
};

// Must stay below kHead: objects of one file are initialized in the order they are defined, and
// these entries copy its text.
const Verdict kVerdicts[] = {
    {"clean with $TTL", "$TTL 1h\n" + kHead + "www IN A 10.0.0.5\n", 0, ""},
    {"CNAME beside an address", kHead + "c IN CNAME ns\nc IN A 10.1.1.1\n", 2,
     "error: c.example.com: CNAME and other data"},
    {"two CNAMEs", kHead + "c IN CNAME ns\nc IN CNAME www\n", 2,
     "error: c.example.com: more than one CNAME"},
    {"no SOA", "www IN A 10.0.0.5\n", 2, "error: example.com: no SOA record"},
    {"empty file", "", 2, "error: example.com: no SOA record"},
    {"no NS", "@ IN SOA ns hostmaster ( 1 3h 1h 1w 1d )\nns IN A 10.0.0.1\n", 2,
     "error: example.com: no NS record"},
    {"obsolete type", kHead + "md IN MD ns\n", 2,
     "error: md.example.com MD: a type the server refuses"},
    {"second SOA, another serial", kHead + "@ IN SOA ns hostmaster ( 2 3h 1h 1w 1d )\n", 2,
     "error: a second SOA that differs"},
    {"second SOA, the same", kHead + "@ IN SOA ns hostmaster ( 1 3h 1h 1w 1d )\n", 1,
     "warning: second SOA at the apex (left out)"},
    {"outside the zone", kHead + "www.example.net. IN A 10.0.0.9\n", 1,
     "warning: www.example.net: outside the zone"},
    {"a type we do not know", kHead + "_s._tcp IN SRV 0 0 80 ns\n", 1,
     "warning: unknown type (kept as read)"},
};

TEST(ZoneCheckVerdict, OursAndTheServersAgree) {
    // Without named-checkzone the tool's own verdicts are still tested, and only the comparison is
    // left out.
    const bool server = testing_support::Installed("named-checkzone");
    TempDir directory;
    const std::string file = directory.file("zone.db");
    for (const Verdict& verdict : kVerdicts) {
        SCOPED_TRACE(verdict.name);
        WriteFile(file, verdict.zone);
        // The order of the redirections matters: standard error goes to the captured output first,
        // then standard output is dropped. The other way round, both would be lost.
        const auto ours = RunCommand(testing_support::CorvaneCommand() + " zone check " + file +
                                     " --origin example.com 2>&1 >/dev/null");
        EXPECT_EQ(ours.status, verdict.status) << ours.output;
        // An empty finding demands silence on standard error; any other needs only to appear
        // somewhere in it.
        if (*verdict.finding == '\0')
            EXPECT_EQ(ours.output, "");
        else
            EXPECT_NE(ours.output.find(verdict.finding), std::string::npos) << ours.output;
        if (!server)
            continue;
        const auto theirs = RunCommand("named-checkzone -q -i local example.com " + file + " 2>&1");
        // The server's answer is only loaded or refused, so statuses 0 and 1 both require it to
        // load the zone. An identical second SOA gives 1 here and must load there; two CNAMEs give
        // 2 and must be refused.
        EXPECT_EQ(theirs.status != 0, verdict.status == 2) << theirs.output;
    }
}

} // namespace
