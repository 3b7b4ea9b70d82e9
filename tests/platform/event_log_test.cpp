/*
 * Drives a log reader over a text file that the tests append to, truncate, replace and delete
 * while the reader stays open. Each complete line is one record, numbered from 1. Reads by number
 * and sequential reads share a position in the reader, so the order of calls within a test
 * matters. The last test opens logs by name instead, where the path comes from a registry file
 * under SystemRoot.
 */
#include "platform/event_log.h"
#include "test_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using platform::EventLog;
using platform::EventRecord;
using platform::ReadDirection;
using testing_support::TempDir;
using testing_support::WriteFile;

void Append(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text has reached the file
    // before the log is asked again.
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

class EventLogFile : public ::testing::Test {
protected:
    std::string path() const { return dir_.file("Corvane.log"); }

    // The texts of the sequential reads in `direction` until one fails.
    std::vector<std::string> readAll(ReadDirection direction) {
        std::vector<std::string> texts;
        // The failed read that ends the loop does not end the log: a later call goes on from the
        // same position once new lines arrive.
        while (const auto record = log_.ReadNext(direction))
            texts.push_back(std::to_string(record->recordNumber) + ":" + record->text);
        return texts;
    }

    // Must stay declared before log_, whose initializer takes its path from this directory.
    TempDir dir_;
    EventLog log_{dir_.file("Corvane.log")};
};

using Texts = std::vector<std::string>;

TEST_F(EventLogFile, CountsCompleteLinesAsTheyAreAppended) {
    // "part" has no line end yet, so it is not counted.
    WriteFile(path(), "starting Corvane\nzone loaded\npart");
    EXPECT_EQ(log_.NumberOfRecords(), 2u);
    // Completes "partial" and adds an empty line, so 2 records become 4. The carriage return is
    // not part of the text.
    Append(path(), "ial\r\n\n");
    EXPECT_EQ(log_.NumberOfRecords(), 4u);
    const auto record = log_.ReadRecord(3);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->recordNumber, 3u);
    EXPECT_EQ(record->sourceName, "Corvane");
    EXPECT_EQ(record->text, "partial");
    EXPECT_EQ(log_.ReadRecord(4)->text, "");
    EXPECT_FALSE(log_.ReadRecord(0));
    EXPECT_FALSE(log_.ReadRecord(5));
}

TEST_F(EventLogFile, ReadsForwardsFromARecordAndPicksUpNewOnes) {
    WriteFile(path(), "one\ntwo\nthree\n");
    EXPECT_EQ(log_.ReadRecord(2)->text, "two");
    // Reading record 2 by number moved the shared position, so the sequential read starts at 3.
    EXPECT_EQ(readAll(ReadDirection::Forwards), (Texts{"3:three"}));
    Append(path(), "four\n");
    EXPECT_EQ(readAll(ReadDirection::Forwards), (Texts{"4:four"}));
}

TEST_F(EventLogFile, ReadsBackwardsFromTheNewest) {
    WriteFile(path(), "one\ntwo\nthree\n");
    EXPECT_EQ(readAll(ReadDirection::Backwards), (Texts{"3:three", "2:two", "1:one"}));
    // The first reader now stands at the oldest record; a new one starts forwards at record 1.
    EventLog fresh(path());
    EXPECT_EQ(fresh.ReadNext(ReadDirection::Forwards)->text, "one");
}

TEST_F(EventLogFile, AMissingFileIsAnEmptyLogThatMayAppear) {
    EXPECT_EQ(log_.NumberOfRecords(), 0u);
    EXPECT_FALSE(log_.ReadNext(ReadDirection::Backwards));
    WriteFile(path(), "starting Corvane\n");
    EXPECT_EQ(log_.NumberOfRecords(), 1u);
    EXPECT_EQ(readAll(ReadDirection::Forwards), (Texts{"1:starting Corvane"}));
    std::filesystem::remove(path());
    EXPECT_EQ(log_.NumberOfRecords(), 0u);
}

TEST_F(EventLogFile, AShorterOrReplacedFileHasBeenCleared) {
    WriteFile(path(), "one\ntwo\nthree\n");
    ASSERT_EQ(log_.NumberOfRecords(), 3u);

    WriteFile(path(), "new\n"); // truncated in place
    EXPECT_EQ(log_.NumberOfRecords(), 1u);
    EXPECT_EQ(log_.ReadRecord(1)->text, "new");

    // A longer file renamed over the old one counts from its own first line.
    WriteFile(dir_.file("next"), "a\nb\nc\nd\ne\n");
    // The path now names another file, and a larger one (10 bytes after 4), so a check for
    // shrinking alone would miss the change.
    std::rename(dir_.file("next").c_str(), path().c_str());
    EXPECT_EQ(log_.NumberOfRecords(), 5u);
    EXPECT_EQ(readAll(ReadDirection::Backwards), (Texts{"5:e", "4:d", "3:c", "2:b", "1:a"}));
}

TEST_F(EventLogFile, ClearedLogRestartsSequentialReading) {
    WriteFile(path(), "one\ntwo\n");
    EXPECT_EQ(readAll(ReadDirection::Forwards), (Texts{"1:one", "2:two"}));
    WriteFile(path(), "x\n");
    // With the old position kept after record 2, the single new record would be passed over.
    EXPECT_EQ(readAll(ReadDirection::Forwards), (Texts{"1:x"}));
}

TEST_F(EventLogFile, RecordsOfAnyLengthAreReadWhole) {
    const std::string longLine(200000, 'x');
    WriteFile(path(), "short\n" + longLine + "\nafter\n");
    EXPECT_EQ(log_.NumberOfRecords(), 3u);
    EXPECT_EQ(log_.ReadRecord(2)->text, longLine);
    EXPECT_EQ(log_.ReadNext(ReadDirection::Forwards)->text, "after");
}

TEST(EventLogByName, FollowsTheServiceSettings) {
    TempDir root;
    setenv("SystemRoot", root.path().c_str(), 1);
    std::filesystem::create_directories(root.file("system32/config"));
    const std::string registry = root.file("system32/config/registry.reg");
    const std::string key = "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Corvane]\n";

    // The key exists but has no EventLog value, so the path falls back to the service's name under
    // system32/config.
    WriteFile(registry, "REGEDIT4\n\n" + key + "\"ImagePath\"=\"/x\"\n");
    const auto byDefault = EventLog::Open("Application\\Corvane");
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(byDefault->path(), root.path() + "/system32/config/Corvane.log");

    WriteFile(registry, "REGEDIT4\n\n" + key + "\"EventLog\"=\"%SystemRoot%/logs/dns.log\"\n");
    const auto named = EventLog::Open("Application\\Corvane");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->path(), root.path() + "/logs/dns.log");

    // The registry has no key for this name, so there is no log to open.
    EXPECT_FALSE(EventLog::Open("Application\\Other"));
    unsetenv("SystemRoot");
}

} // namespace
