// The tool's command line as a user types it: option forms and places, "-"
// for standard input and output, repeated options, and where help and usage
// errors go with which exit status.
#include "test_support.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

using testing_support::CorvaneCommand;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

// SOA, NS and A make the "3 records" the cases expect. The names are relative, so the zone needs
// an --origin from the command line.
const char* const kZone = "@ IN SOA ns hostmaster ( 2020010101 3h 1h 1w 1d )\n"
                          "  IN NS ns\n"
                          "ns IN A 10.0.0.1\n";

// Where a case's text must show.
enum class Shows { Nothing, OnOutput, OnErrors };

// One command line with the exit status and the text it must give.
struct Case {
    const char* name;
    // Raw shell text, so a case may hold redirections such as `< db`.
    const char* words; // ROOT stands for the machine root
    int status;
    Shows where;
    const char* text; // an extended regular expression that stream holds
};

// The names become parts of test names, so they must be unique and hold only letters and digits.
// The cases share one root and directory, so none may change a file another reads; the saves
// listed here all end in usage errors.
const Case kCases[] = {
    {"Version", "--version", 0, Shows::OnOutput,
     "^corvane \\(Corvane\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$"},
    {"Help", "--help", 0, Shows::OnOutput, "^usage: corvane "},
    {"HelpOfEachCommand", "check --help", 0, Shows::OnOutput, "^usage: corvane check.*exit status"},
    {"HelpOfInit", "init -h", 0, Shows::OnOutput, "^usage: corvane init.*exit status"},
    {"HelpOfSave", "save --help", 0, Shows::OnOutput, "--beginner.*exit status"},
    {"HelpOfZone", "zone --help", 0, Shows::OnOutput, "^usage: corvane zone.*exit status"},
    {"HelpOfZoneCheck", "zone check --help", 0, Shows::OnOutput, "^usage: corvane zone"},
    {"HelpOfService", "service --help", 0, Shows::OnOutput, "--root.*exit status"},
    {"HelpOfBind9", "bind9 --help", 0, Shows::OnOutput, "--root.*exit status"},
    {"NoCommand", "", 2, Shows::OnErrors, "^corvane: no command given"},
    {"UnknownCommand", "frobnicate", 2, Shows::OnErrors, "^corvane: unknown command 'frobnicate'"},
    {"UnknownOptionBeforeTheCommand", "--frob check", 2, Shows::OnErrors, "unknown option --frob"},
    {"RootBeforeTheCommand", "--root ROOT check", 0, Shows::OnOutput, "example.com.db: 13 records"},
    {"RootJoinedBeforeTheCommand", "--root=ROOT check", 0, Shows::OnOutput, "example.com.db"},
    {"RootAfterTheCommand", "check --root ROOT", 0, Shows::OnOutput, "example.com.db"},
    {"RootJoinedAfterTheCommand", "check --root=ROOT", 0, Shows::OnOutput, "example.com.db"},
    {"RootWithoutItsValue", "check --root", 2, Shows::OnErrors, "--root needs a value"},
    {"RootTwice", "--root ROOT check --root=ROOT", 2, Shows::OnErrors,
     "--root given more than once"},
    {"RootTwiceAfterTheCommand", "save --root ROOT --root ROOT", 2, Shows::OnErrors,
     "more than once"},
    {"FlagWithAValue", "save --beginner=yes --root ROOT", 2, Shows::OnErrors, "takes no value"},
    {"OriginTwice", "zone check db --origin a --origin=a", 2, Shows::OnErrors, "more than once"},
    {"ZoneOptionsBeforeTheSubcommand", "zone --origin=example.com check db", 0, Shows::OnOutput,
     "^db: 3 records, 0 rejected lines"},
    {"DoubleDashEndsTheOptions", "zone check --origin example.com -- -db", 0, Shows::OnOutput,
     "^-db: 3 records"},
    {"ZoneFromStandardInput", "zone check - --origin example.com < db", 0, Shows::OnOutput,
     "^standard input: 3 records, 0 rejected lines"},
    {"ZoneToStandardOutput", "zone normalize db --origin example.com --out - 2>/dev/null", 0,
     Shows::OnOutput, "^; Corvane .*\\(file -\\).*\nns\t+in\ta\t10\\.0\\.0\\.1"},
    {"ZoneThroughBothStreams", "zone normalize - --origin example.com --out - < db >/dev/null", 0,
     Shows::OnErrors, "^standard input: 3 records"},
    // An empty zone is read, and refused as the server refuses it.
    {"EmptyStandardInput", "zone check - --origin example.com < /dev/null", 2, Shows::OnOutput,
     "^standard input: 0 records"},
    {"CheckTakesNoOut", "zone check db --origin a --out x", 2, Shows::OnErrors, "takes no --out"},
    {"ServiceWithoutRequest", "service --root ROOT", 2, Shows::OnErrors, "no command given"},
};

// The directory is static because it is made once for the whole table, not once per case.
class CommandLine : public ::testing::TestWithParam<Case> {
protected:
    // The directory must exist first, since Root and Run both take their paths from it. The file
    // "-db" looks like an option, which gives the case with the double dash something to prove.
    static void SetUpTestSuite() {
        directory_ = new TempDir;
        WriteFile(directory_->file("db"), kZone);
        WriteFile(directory_->file("-db"), kZone);
        ASSERT_EQ(Run("init --root " + Root()).status, 0);
    }
    static void TearDownTestSuite() { delete directory_; }

    static std::string Root() { return directory_->file("root"); }

    // Runs the tool in the case's directory with no root from the environment.
    static testing_support::CommandResult Run(const std::string& words) {
        // Changing the directory lets a case name its zone plainly as db. The redirection to the
        // errors file comes last, and the shell applies redirections from left to right, so it
        // wins over a `2>/dev/null` inside the words. A `>/dev/null` there still discards standard
        // output, leaving just the report on standard error.
        return RunCommand("cd '" + directory_->path() +
                          "' && env -u SystemRoot -u CORVANE_ROOT HOME=/nonexistent " +
                          CorvaneCommand() + " " + words + " 2>'" + directory_->file("errors") +
                          "'");
    }
    // Holds the errors of the latest Run only, as the next one overwrites the file.
    static std::string Errors() { return ReadFile(directory_->file("errors")); }

    static TempDir* directory_;
};

// Null until SetUpTestSuite runs, so Root and Run must not be called earlier, for instance while
// the table of cases is built.
TempDir* CommandLine::directory_ = nullptr;

TEST_P(CommandLine, TakesTheWordsTheUnixWay) {
    const Case& c = GetParam();
    // Each ROOT in the words is replaced, so a case may give it twice. The match heeds case and
    // leaves the option --root alone: `--root=ROOT` becomes `--root='<path>'`, with quotes for the
    // shell.
    const std::string words = std::regex_replace(c.words, std::regex("ROOT"), "'" + Root() + "'");
    const auto result = Run(words);
    const std::string errors = Errors();
    EXPECT_EQ(result.status, c.status) << result.output << errors;
    // In the extended syntax a dot also matches a newline, so `^usage: corvane check.*exit status`
    // can reach across several lines of help.
    const std::regex text(c.text, std::regex::extended);
    if (c.where == Shows::OnOutput) {
        EXPECT_TRUE(std::regex_search(result.output, text)) << result.output;
    } else {
        EXPECT_TRUE(std::regex_search(errors, text)) << errors;
    }
    // A usage error is one line on standard error and nothing else (a zone
    // the server would refuse answers 2 too, with its report).
    if (c.status == 2 && c.where == Shows::OnErrors) {
        EXPECT_EQ(result.output, "");
        // The first newline must be the last character: a message of 30 characters with its
        // newline has it at 29. A second line would put the first newline earlier.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }
}

// Uses the case's name in place of an index, so a failure shows as
// Forms/CommandLine.TakesTheWordsTheUnixWay/RootTwice.
INSTANTIATE_TEST_SUITE_P(Forms, CommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
