// Hostile and broken input for the zone reader and the boot reader: include
// loops and deep include chains, includes of a device, a FIFO and a
// directory, NUL bytes, huge lines and words, files that end inside quotes or
// inside an SOA block, binary garbage. Each must end in rejected lines (zone)
// or a recorded error (boot), with the good line after the bad part still
// read, and never in a crash or a hang.
//
// Every case runs in a child process under an alarm, so that a crash or a
// hang fails that case alone and never holds up the suite. Test names carry
// "Bounded" so that they are easy to find.
#include "model/boot_file.h"
#include "model/zone.h"
#include "test_support.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

constexpr unsigned kAlarmSeconds = 5;

// What a child found, or why it found nothing.
struct Outcome {
    bool finished = false;
    std::string failure; // "crashed with signal N", "hung", ...
    std::string report;  // the child's own words when it finished
};

// Runs `body` in a child process in `directory` and collects what it writes.
Outcome RunBounded(const std::string& directory, const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, "no pipe", ""};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        ::alarm(kAlarmSeconds);
#if !defined(__SANITIZE_ADDRESS__)
        // A reader that keeps every line of an endless input must fail in
        // bounded memory, not take the machine's.
        const rlimit memory{2UL << 30, 2UL << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        if (::chdir(directory.c_str()) != 0)
            ::_exit(3);
        const std::string report = body();
        const ssize_t written = ::write(channel[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 4);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return {false,
                signal == SIGALRM
                    ? "hung (still running after " + std::to_string(kAlarmSeconds) + " s)"
                    : "crashed with signal " + std::to_string(signal) + " (" + strsignal(signal) +
                          ")",
                ""};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {false, "exited with status " + std::to_string(WEXITSTATUS(status)), ""};
    return {true, "", report};
}

// A literal with NUL bytes in it, whole.
template <std::size_t N> std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// One input: the files of a directory, the first one being read.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    bool fifo = false; // make "pipe" a FIFO
};

// Failure messages name the case; its files may be megabytes long.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

void MakeFiles(const TempDir& dir, const Case& c) {
    for (const auto& [name, content] : c.files)
        WriteFile(dir.file(name), content);
    if (c.fifo) {
        ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    }
}

// ---------------------------------------------------------------- zone reader

const std::string kAfter = "after\tIN\tA\t10.0.0.99\n";

std::vector<std::pair<std::string, std::string>> ZoneChain(int length) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < length; ++i) {
        const std::string next = "f" + std::to_string(i + 1) + ".db";
        files.emplace_back("f" + std::to_string(i) + ".db",
                           "$INCLUDE " + next + "\nh" + std::to_string(i) + "\tIN\tA\t10.0.0.1\n" +
                               (i == 0 ? kAfter : ""));
    }
    files.emplace_back("f" + std::to_string(length) + ".db", "end\tIN\tA\t10.0.0.2\n");
    return files;
}

std::vector<Case> ZoneCases() {
    return {
        {"IncludeOfItself", {{"main.db", "$INCLUDE main.db\n" + kAfter}}},
        {"IncludeLoopOfTwoFiles",
         {{"main.db", "$INCLUDE other.db\n" + kAfter}, {"other.db", "$INCLUDE main.db\n"}}},
        {"IncludeChainDeeperThanAnyLimit", ZoneChain(200)},
        {"IncludeOfDevZero", {{"main.db", "$INCLUDE /dev/zero\n" + kAfter}}},
        {"IncludeOfAFifo", {{"main.db", "$INCLUDE pipe\n" + kAfter}}, true},
        {"IncludeOfADirectory", {{"main.db", "$INCLUDE /\n" + kAfter}}},
        // They pass for regular files, and block or never end.
        {"IncludeOfProcKmsg", {{"main.db", "$INCLUDE /proc/kmsg\n" + kAfter}}},
        {"IncludeOfProcPagemap", {{"main.db", "$INCLUDE /proc/self/pagemap\n" + kAfter}}},
        {"NulInsideARecord", {{"main.db", Bytes("ho\0st\tIN\tA\t10.0.0.1\n") + kAfter}}},
        {"NulAfterTheType", {{"main.db", Bytes("host\tIN\tA\0\t10.0.0.1\n") + kAfter}}},
        {"OnlyNuls", {{"main.db", std::string(100000, '\0') + "\n" + kAfter}}},
        {"MegabyteWord",
         {{"main.db", "host\tIN\tA\t" + std::string(1 << 20, 'x') + "\n" + kAfter}}},
        {"MegabyteOwner",
         {{"main.db", std::string(1 << 20, 'a') + "\tIN\tA\t10.0.0.1\n" + kAfter}}},
        {"MegabyteOfWordsOnOneLine",
         {{"main.db", "host\tIN\tHINFO\t" + Repeat("word ", 200000) + "\n" + kAfter}}},
        {"MegabyteQuotedText",
         {{"main.db", "host\tIN\tTXT\t\"" + std::string(1 << 20, 't') + "\"\n" + kAfter}}},
        {"MegabyteServiceList",
         {{"main.db", "host\tIN\tWKS\t10.0.0.1 tcp " + Repeat("ftp ", 250000) + "\n" + kAfter}}},
        {"DeepParentheses",
         {{"main.db", "@\tIN\tSOA\tns hm " + std::string(100000, '(') + std::string(100000, ')') +
                          "\n" + kAfter}}},
        {"EndsInsideQuotes", {{"main.db", kAfter + "host\tIN\tTXT\t\"never closed"}}},
        {"EndsInsideAnEscape", {{"main.db", kAfter + "host\tIN\tTXT\t\"never closed\\"}}},
        {"EndsInsideAnSoaBlock", {{"main.db", kAfter + "@\tIN\tSOA\tns hm ( 1 2 3"}}},
        {"BinaryGarbage", {{"main.db", kAfter + Garbage(1 << 16, 1)}}},
    };
}

class BoundedZoneInput : public ::testing::TestWithParam<Case> {};

TEST_P(BoundedZoneInput, GivesRejectedLinesNeverACrashOrAHang) {
    TempDir dir;
    MakeFiles(dir, GetParam());
    const std::string main = GetParam().files.front().first;
    const Outcome outcome = RunBounded(dir.path(), [&] {
        CZone zone;
        zone.kind = kZonePrimary;
        zone.domain = "example.com";
        const int rejected = zone.LoadFile(main, zone.domain, "", 1);
        bool after = false;
        for (int i = 0; i < zone.records.GetCount(); ++i)
            after = after || ElementAt<CRR>(zone.records, i)->ownerName == "after.example.com";
        std::ostringstream report;
        report << rejected << " " << zone.records.GetCount() << " " << after;
        return report.str();
    });
    ASSERT_TRUE(outcome.finished) << outcome.failure;
    int rejected = 0;
    int records = 0;
    int after = 0;
    std::istringstream(outcome.report) >> rejected >> records >> after;
    EXPECT_GE(rejected, 1) << "the bad input was taken without a rejected line";
    EXPECT_EQ(after, 1) << "the good line was lost";
    EXPECT_LT(records, 200) << "the include chain was not stopped";
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundedZoneInput, ::testing::ValuesIn(ZoneCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- boot reader

const std::string kAfterZone = "primary\tafter.example\tdb.after\n";

std::vector<std::pair<std::string, std::string>> BootChain(int length) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < length; ++i) {
        files.emplace_back("b" + std::to_string(i) + ".boot",
                           "include b" + std::to_string(i + 1) + ".boot\nprimary\tz" +
                               std::to_string(i) + ".example\tdb.z\n" + (i == 0 ? kAfterZone : ""));
    }
    files.emplace_back("b" + std::to_string(length) + ".boot", "slave\n");
    return files;
}

std::vector<Case> BootCases() {
    return {
        {"IncludeOfItself", {{"named.boot", "include named.boot\n" + kAfterZone}}},
        {"IncludeLoopOfTwoFiles",
         {{"named.boot", "include other.boot\n" + kAfterZone},
          {"other.boot", "include named.boot\n"}}},
        {"IncludeChainDeeperThanAnyLimit", BootChain(200)},
        {"IncludeOfDevZero", {{"named.boot", "include /dev/zero\n" + kAfterZone}}},
        {"IncludeOfAFifo", {{"named.boot", "include pipe\n" + kAfterZone}}, true},
        {"IncludeOfADirectory", {{"named.boot", "include /\n" + kAfterZone}}},
        {"IncludeOfProcKmsg", {{"named.boot", "include /proc/kmsg\n" + kAfterZone}}},
        {"IncludeOfProcPagemap", {{"named.boot", "include /proc/self/pagemap\n" + kAfterZone}}},
        {"NulInsideADirective",
         {{"named.boot", Bytes("prim\0ary\tx.example\tdb.x\n") + kAfterZone}}},
        {"NulInsideAZoneName",
         {{"named.boot", Bytes("primary\tx.ex\0ample\tdb.x\n") + kAfterZone}}},
        {"OnlyNuls", {{"named.boot", std::string(100000, '\0') + "\n" + kAfterZone}}},
        {"MegabyteZoneName",
         {{"named.boot", "primary\t" + std::string(1 << 20, 'a') + "\tdb.a\n" + kAfterZone}}},
        {"MegabyteForwarder",
         {{"named.boot", "forwarders " + std::string(1 << 20, 'x') + "\n" + kAfterZone}}},
        {"MegabyteNumber",
         {{"named.boot", "max-fetch " + std::string(1 << 20, '9') + "\n" + kAfterZone}}},
        {"EndsInsideQuotes", {{"named.boot", kAfterZone + "noforward \"never closed"}}},
        {"BinaryGarbage", {{"named.boot", kAfterZone + Garbage(1 << 16, 2)}}},
    };
}

class BoundedBootInput : public ::testing::TestWithParam<Case> {};

TEST_P(BoundedBootInput, RecordsAnErrorNeverACrashOrAHang) {
    TempDir dir;
    MakeFiles(dir, GetParam());
    const std::string main = dir.file(GetParam().files.front().first);
    const Outcome outcome = RunBounded(dir.path(), [&] {
        CBootFile model;
        model.Load(main);
        bool after = false;
        for (int i = 0; i < model.zones.GetCount(); ++i)
            after = after || ElementAt<CZone>(model.zones, i)->domain == "after.example";
        std::ostringstream report;
        report << model.zones.GetCount() << " " << after << " " << model.lastErrorText;
        return report.str();
    });
    ASSERT_TRUE(outcome.finished) << outcome.failure;
    int zones = 0;
    int after = 0;
    std::istringstream in(outcome.report);
    in >> zones >> after;
    std::string error;
    std::getline(in >> std::ws, error);
    EXPECT_FALSE(error.empty()) << "the bad input was taken without a recorded error";
    EXPECT_EQ(after, 1) << "the good line was lost";
    EXPECT_LT(zones, 200) << "the include chain was not stopped";
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundedBootInput, ::testing::ValuesIn(BootCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- include bombs

// The most memory a child used, in megabytes.
long PeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Three includes of the file itself grow as three to the power of the depth:
// the load's budget of files stops them in little memory and time, fails the
// load (the zone is not what the file says) and names the include.
TEST(BoundedIncludeBomb, EndsAtTheLoadsBudgetInLittleMemory) {
    TempDir dir;
    WriteFile(dir.file("main.db"), Repeat("$INCLUDE main.db\n", 3) + kAfter);
    WriteFile(dir.file("named.boot"), Repeat("include named.boot\n", 3) + kAfterZone);
    const long before = PeakMegabytes();
    const Outcome zone = RunBounded(dir.path(), [&] {
        CZone zone;
        zone.domain = "example.com";
        const int rejected = zone.LoadFile("main.db", zone.domain, "", 1);
        return std::to_string(rejected) + " " + std::to_string(PeakMegabytes()) + " " +
               zone.lastErrorText;
    });
    ASSERT_TRUE(zone.finished) << zone.failure;
    int rejected = 0;
    long megabytes = 0;
    std::istringstream in(zone.report);
    in >> rejected >> megabytes;
    std::string error;
    std::getline(in >> std::ws, error);
    EXPECT_EQ(rejected, -1);
    EXPECT_NE(error.find("main.db:3: $INCLUDE main.db: beyond what one load may read"),
              std::string::npos)
        << error;
    EXPECT_LT(megabytes - before, 200);

    const Outcome boot = RunBounded(dir.path(), [&] {
        CBootFile model;
        const bool loaded = model.Load(dir.file("named.boot"));
        return std::to_string(loaded) + " " + std::to_string(model.zones.GetCount()) + " " +
               model.lastErrorText;
    });
    ASSERT_TRUE(boot.finished) << boot.failure;
    EXPECT_NE(boot.report.find("named.boot is refused: beyond what one load may read"),
              std::string::npos)
        << boot.report;
}

} // namespace
