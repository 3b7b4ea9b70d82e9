#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

const char* const kZone = "@ IN SOA ns hostmaster ( 2020010101 3h 1h 1w 1d )\n"
                          "  IN NS ns\n"
                          "ns IN A 10.0.0.1\n";

// The tool's clock, a second before midnight UTC: the serials below must not
// depend on the day the test runs.
const char* const kNow = "1798761599"; // 2026-12-31 23:59:59 UTC

class ZoneCommandTest : public ::testing::Test {
protected:
    testing_support::CommandResult Run(const std::string& arguments) {
        return RunCommand("cd " + directory.path() + " && CORVANE_NOW=" + kNow + " " +
                          std::getenv("CORVANE_TOOL") + " zone " + arguments + " 2>" +
                          directory.file("stderr"));
    }
    std::string Errors() { return ReadFile(directory.file("stderr")); }
    TempDir directory;
};

TEST_F(ZoneCommandTest, CheckReportsTheZone) {
    WriteFile(directory.file("db.example"), kZone);
    const auto clean = Run("check db.example --origin example.com.");
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.output, "db.example: 3 records, 0 rejected lines, serial 2020010101, "
                            "default TTL 86400\n");

    WriteFile(directory.file("db.rejects"), std::string(kZone) + "$TTL 1h\nv6 IN AAAA ::1\n");
    const auto rejects = Run("check db.rejects --origin example.com");
    EXPECT_EQ(rejects.status, 1);
    EXPECT_NE(rejects.output.find("3 records, 1 rejected lines"), std::string::npos);
    EXPECT_EQ(Errors(), "corvane: db.rejects:5: warning: unknown type (kept as read)\n");

    EXPECT_EQ(Run("check missing.db --origin example.com").status, 2);
    EXPECT_NE(Errors().find("missing.db"), std::string::npos);
}

TEST_F(ZoneCommandTest, NormalizeWritesAsAnApplyWould) {
    WriteFile(directory.file("db.example"), std::string(kZone) + "v6 IN AAAA ::1\n");
    const auto result = Run("normalize db.example --origin example.com --out out.db");
    EXPECT_EQ(result.status, 1); // one line was rejected, and kept
    const std::string written = ReadFile(directory.file("out.db"));
    EXPECT_NE(written.find("; 'Corvane Database' control panel applet output.\n"),
              std::string::npos);
    EXPECT_NE(written.find("\t\t\t\t10800\t\t; Refresh\n"), std::string::npos);
    EXPECT_NE(written.find("v6.example.com.\t86400\tIN AAAA ::1\n"), std::string::npos);

    // An older serial takes today's date; a file written today gets its
    // serial raised by one.
    EXPECT_NE(Run("check out.db --origin example.com").output.find("serial 2026123101"),
              std::string::npos);
    Run("normalize out.db --origin example.com --out again.db");
    const auto raised = Run("check again.db --origin example.com");
    EXPECT_NE(raised.output.find("serial 2026123102"), std::string::npos) << raised.output;
}

// The words of a line we cannot take come back once, whole and in their
// order, on one line; no record is made of part of it.
TEST_F(ZoneCommandTest, NormalizeKeepsEachUntakenLineWhole) {
    struct Case {
        const char* line;
        const char* words; // as written back, after the owner and TTL
        const char* datum; // found nowhere else in the output
    };
    const Case cases[] = {
        {"www IN A 10.0.0.5 extra", "IN A 10.0.0.5 extra", "10.0.0.5"},
        {"mx IN MX 10 mail.example.com. extra", "IN MX 10 mail.example.com. extra", "mail."},
        {"mx2 IN MX 10", "IN MX 10", "mx2"},
        {"ns2 IN NS ns.example.net. and more", "IN NS ns.example.net. and more", "example.net"},
        {"bad IN A 999.1.1.1", "IN A 999.1.1.1", "999.1.1.1"},
        {"soa2 IN SOA ns hm 1 2 3 4 5 6", "IN SOA ns hm 1 2 3 4 5 6", "soa2"},
        {"last IN A 10.0.0.9 tail", "IN A 10.0.0.9 tail", "10.0.0.9"},
    };
    std::string zone = kZone;
    for (const Case& c : cases)
        zone += std::string(c.line) + "\n";
    zone.pop_back(); // the last line ends the file without a line end
    WriteFile(directory.file("db.words"), zone);
    // A second SOA, away from the top, is one the server refuses.
    EXPECT_EQ(Run("normalize db.words --origin example.com --out out.db").status, 2);
    const std::string written = ReadFile(directory.file("out.db"));
    EXPECT_EQ(written.back(), '\n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::size_t at = written.find(std::string(c.words) + "\n");
        ASSERT_NE(at, std::string::npos) << written;
        EXPECT_EQ(written.find(c.datum), written.rfind(c.datum)) << written;
        const std::size_t start = written.rfind('\n', at) + 1;
        EXPECT_EQ(written.find(c.datum, start), written.find(c.datum)) << written;
    }
}

// A zone the server loads, with lines we keep as read, still loads once written.
TEST_F(ZoneCommandTest, NormalizeLeavesALoadingZoneLoading) {
    if (!testing_support::Installed("named-checkzone"))
        GTEST_SKIP() << "named-checkzone is not installed";
    WriteFile(directory.file("db.loads"), "$TTL 1h\n" + std::string(kZone) +
                                              "v6 IN AAAA ::1 ; an address\n"
                                              "_http._tcp IN SRV ( 0 0 80\n"
                                              "   ns )\n"
                                              "www IN CNAME ns ; the last line");
    const std::string check = "named-checkzone -q -i local example.com ";
    ASSERT_EQ(RunCommand(check + directory.file("db.loads")).status, 0);
    EXPECT_EQ(Run("normalize db.loads --origin example.com --out out.db").status, 1);
    EXPECT_EQ(RunCommand(check + directory.file("out.db")).status, 0)
        << ReadFile(directory.file("out.db"));
}

TEST_F(ZoneCommandTest, FailedWriteAnswersTwo) {
    WriteFile(directory.file("db.example"), kZone);
    const auto result = Run("normalize db.example --origin example.com --out nodir/out.db");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(Errors().find("corvane: Can't create file \"nodir/out.db\", error : 2 ! (No such "
                            "file or directory)\n"),
              std::string::npos)
        << Errors();
}

// --out names what is replaced: a FIFO, a directory or a device there (as
// root, /dev/null itself) is refused and stays what it was.
TEST_F(ZoneCommandTest, NormalizeNeverReplacesWhatIsNotARegularFile) {
    WriteFile(directory.file("db.example"), kZone);
    ASSERT_EQ(::mkfifo(directory.file("fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(directory.file("dir"));
    std::vector<std::string> targets = {directory.file("fifo"), directory.file("dir")};
    if (::mknod(directory.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.push_back(directory.file("null"));
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const auto type = std::filesystem::symlink_status(target).type();
        const auto result = Run("normalize db.example --origin example.com --out " + target);
        EXPECT_EQ(result.status, 2); // a write that failed
        EXPECT_NE(Errors().find("is not a regular file: it was not replaced"), std::string::npos)
            << Errors();
        EXPECT_EQ(std::filesystem::symlink_status(target).type(), type);
    }
}

TEST_F(ZoneCommandTest, BadArgumentsGiveOneLineAndStatusTwo) {
    WriteFile(directory.file("db.example"), kZone);
    for (const char* arguments :
         {"", "frobnicate x --origin a", "check --origin a", "check a b --origin a", "check a",
          "normalize a --origin b", "check a --origin b --out c", "check a --bogus",
          "check db.example --origin example..com", "check db.example --origin .example.com"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Run(arguments).status, 2);
        const std::string errors = Errors();
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }
    const auto help = Run("check --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: corvane zone check FILE --origin NAME"), std::string::npos);
}

} // namespace
