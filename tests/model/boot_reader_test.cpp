/*
 * Loads small boot files from a temporary directory into a CBootFile and checks the model and the
 * recorded messages. Most directives are covered by a table whose rows each hold a file text, the
 * last error expected and a check on the model. Separate fixtures cover the directory and include
 * directives, which need real directories and further files. The other tests cover failed and
 * repeated loads, damaged words, lines kept as read, and zones sharing a file.
 */
#include "model/boot_file.h"
#include "model/zone.h"
#include "platform/file_system.h"
#include "test_support.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one is found at every
// position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The caller must know what the list holds, as the element type is named here and not by the list.
// Tests use the result without a null check, so a new case should assert the count first.
const CZone* Zone(const CBootFile& model, int index) {
    return ElementAt<CZone>(model.zones, index);
}
const Address* At(const TList& list, int index) {
    return ElementAt<Address>(list, index);
}

// GoogleTest builds a new fixture for each test, so a test starts with its own directory and a
// fresh model. A second load within one test goes into the same model, which the tests on repeated
// loads rely on.
class BootReaderTest : public ::testing::Test {
protected:
    // Loads `text` as named.boot of the temporary directory.
    bool LoadText(const std::string& text) {
        // Overwrites the file of an earlier call, so the path in expected messages stays the same.
        WriteFile(path_, text);
        return model_.Load(path_);
    }

    // Must stay declared before path_, whose initializer calls it; members are initialized in the
    // order of declaration.
    TempDir dir_;
    std::string path_ = dir_.file("named.boot");
    CBootFile model_;
};

struct DirectiveCase {
    const char* name;
    const char* text;
    // The last recorded error ("" none); $PATH stands for the file's path.
    const char* error;
    // Compared only when it is not 0. A row with 0 therefore says nothing about the code, as in
    // the rows that expect a number message.
    int code;
    // May be null when the message alone is what the row tests.
    std::function<void(const CBootFile&)> check;
};

// Load answers true for every row, including those with an error: a bad word or line is recorded
// and reading goes on. Rows often end with a slave or max-fetch line to show where reading
// resumed.
const DirectiveCase kDirectiveCases[] = {
    {"MaxFetch", "max-fetch 5\n", "", 0, [](const CBootFile& m) { EXPECT_EQ(m.transfersIn, 5); }},
    {"LimitTransfersInWinsLater", "max-fetch 5\nlimit transfers-in 7\n", "", 0,
     [](const CBootFile& m) { EXPECT_EQ(m.transfersIn, 7); }},
    {"LimitTransfersPerNs", "limit transfers-per-ns 3\n", "", 0,
     [](const CBootFile& m) {
         // Only the named limit changes; the other keeps its default of 10.
         EXPECT_EQ(m.transfersPerNs, 3);
         EXPECT_EQ(m.transfersIn, 10);
     }},
    {"LimitDatasizeSkipsItsLine", "limit datasize 2M\nslave\n", "", 0,
     [](const CBootFile& m) { EXPECT_EQ(m.forwardOnly, 1); }},
    {"UnknownLimit", "limit bogus\n", "error: unrecognized limit in bootfile: \"bogus\"", 1,
     nullptr},
    {"MissingLimit", "limit\n", "error: unrecognized limit in bootfile: \"\"", 1, nullptr},
    {"WordAfterUnknownLimitIsADirective", "limit bogus slave\n",
     "error: unrecognized limit in bootfile: \"bogus\"", 1,
     [](const CBootFile& m) { EXPECT_EQ(m.forwardOnly, 1); }},
    {"Options", "options query-log bogus fake-iquery\n",
     "error: unrecognized option in bootfile: \"bogus\"", 1,
     [](const CBootFile& m) {
         // The unknown word is recorded and skipped alone, so fake-iquery after it still counts.
         EXPECT_EQ(m.queryLog, 1);
         EXPECT_EQ(m.fakeIQuery, 1);
         EXPECT_EQ(m.noRecursion, 0);
         EXPECT_EQ(m.forwardOnly, 0);
     }},
    {"OptionsForwardOnlyAndNoRecursion", "OPTIONS No-Recursion forward-only\n", "", 0,
     [](const CBootFile& m) {
         // Directive and option words are matched without regard to case.
         EXPECT_EQ(m.noRecursion, 1);
         EXPECT_EQ(m.forwardOnly, 1);
     }},
    {"SlaveWithComment", "slave ; forwarding only\n", "", 0,
     [](const CBootFile& m) { EXPECT_EQ(m.forwardOnly, 1); }},
    {"StrayWordAfterSlaveIsADirective", "slave stray\nmax-fetch 4\n",
     "$PATH: line 1: unknown directive 'stray'\n", 1,
     [](const CBootFile& m) {
         EXPECT_EQ(m.forwardOnly, 1);
         EXPECT_EQ(m.transfersIn, 4);
     }},
    {"UnknownDirectiveSkipsItsLine", "\n; comment\nfrobnicate slave\nmax-fetch 3\n",
     "$PATH: line 3: unknown directive 'frobnicate'\n", 1,
     [](const CBootFile& m) {
         EXPECT_EQ(m.forwardOnly, 0);
         EXPECT_EQ(m.transfersIn, 3);
     }},
    {"SortListDropsDuplicates", "SORTLIST 10.0.0.0 10.0.0.0\n", "", 0,
     [](const CBootFile& m) {
         // The same address twice gives one entry, and its mask comes from the first octet, 10.
         ASSERT_EQ(m.sortList.GetCount(), 1);
         EXPECT_EQ(At(m.sortList, 0)->GetMaskText(), "255.0.0.0");
     }},
    {"BogusNsGetsHostMask", "bogusns 1.2.3.4\n", "", 0,
     [](const CBootFile& m) {
         ASSERT_EQ(m.bogusNs.GetCount(), 1);
         EXPECT_EQ(At(m.bogusNs, 0)->GetMaskText(), "255.255.255.255");
     }},
    {"XfrNetsKeepsItsMask", "xfrnets 1.2.3.4&255.255.255.0\n", "", 0,
     [](const CBootFile& m) {
         ASSERT_EQ(m.xfrNets.GetCount(), 1);
         EXPECT_EQ(At(m.xfrNets, 0)->GetText(), "1.2.3.4");
         EXPECT_EQ(At(m.xfrNets, 0)->GetMaskText(), "255.255.255.0");
     }},
    {"TcpListAndXfrNetsShareOneList", "tcplist 1.2.3.4 172.16.0.0\nxfrnets 172.16.0.0 5.6.7.8\n",
     "", 0,
     [](const CBootFile& m) {
         ASSERT_EQ(m.xfrNets.GetCount(), 3);
         EXPECT_EQ(At(m.xfrNets, 1)->GetMaskText(), "255.255.0.0");
         EXPECT_EQ(At(m.xfrNets, 2)->GetText(), "5.6.7.8");
     }},
    {"AnEmptyMaskIsNoMask", "tcplist 192.168.1.0& 10.0.0.0&\nbogusns 10.1.1.1&\n", "", 0,
     [](const CBootFile& m) {
         // An ampersand with nothing after it is no bad mask: each list applies its own default,
         // by first octet for tcplist and all ones for bogusns.
         ASSERT_EQ(m.xfrNets.GetCount(), 2);
         EXPECT_EQ(At(m.xfrNets, 0)->GetMaskText(), "255.255.255.0");
         EXPECT_EQ(At(m.xfrNets, 1)->GetMaskText(), "255.0.0.0");
         EXPECT_EQ(At(m.bogusNs, 0)->GetMaskText(), "255.255.255.255");
     }},
    {"BogusListElement", "sortlist banana 10.0.0.0\n", "sortlist contains bogus element (banana)",
     1, [](const CBootFile& m) { EXPECT_EQ(m.sortList.GetCount(), 1); }},
    {"BadMaskNamesTheKeywordAsWritten", "XfrNets 10.0.0.0&junk\n",
     "XfrNets element 10.0.0.0 has bad mask (junk)", 1,
     [](const CBootFile& m) { EXPECT_EQ(m.xfrNets.GetCount(), 0); }},
    {"Forwarders", "forwarders 1.2.3.4 banana 5.6.7.8&255.0.0.0\n",
     "'banana' (ignored, NOT dotted quad)", 1,
     [](const CBootFile& m) {
         // The word that is no address is recorded and left out, and the list goes on after it. A
         // mask is accepted here and does not show in the address text.
         ASSERT_EQ(m.forwarders.GetCount(), 2);
         EXPECT_EQ(At(m.forwarders, 0)->GetText(), "1.2.3.4");
         EXPECT_EQ(At(m.forwarders, 1)->GetText(), "5.6.7.8");
     }},
    {"NoForward", "noforward a.example B.example\n", "", 0,
     [](const CBootFile& m) {
         // Names keep their order and their letter case.
         ASSERT_EQ(m.noForward.GetCount(), 2);
         EXPECT_EQ(ElementAt<StrLnk>(m.noForward, 1)->GetText(), "B.example");
     }},
    {"EmptyQuotedWordEndsAList", "noforward a \"\" b\n", "$PATH: line 1: unknown directive 'b'\n",
     1, [](const CBootFile& m) { EXPECT_EQ(m.noForward.GetCount(), 1); }},
    {"QuotedPartContinuesItsWord", "noforward \"a b\"c d\n", "", 0,
     [](const CBootFile& m) {
         // A closing quote does not end the word; only the blank after c does. The quoted "a b"
         // and the c join into "a bc".
         ASSERT_EQ(m.noForward.GetCount(), 2);
         EXPECT_EQ(ElementAt<StrLnk>(m.noForward, 0)->GetText(), "a bc");
     }},
    {"EscapedLineEndBelongsToTheWordAndCounts", "noforward a\\\nb\nbogus\n",
     "$PATH: line 3: unknown directive 'bogus'\n", 1,
     [](const CBootFile& m) {
         ASSERT_EQ(m.noForward.GetCount(), 1);
         EXPECT_EQ(ElementAt<StrLnk>(m.noForward, 0)->GetText(), "a\nb");
     }},
    {"CarriageReturnsAreDropped", "slave\r\nmax-fetch 5\r\n", "", 0,
     [](const CBootFile& m) {
         // A carriage return left in place would become part of the word slave or of the number 5.
         EXPECT_EQ(m.forwardOnly, 1);
         EXPECT_EQ(m.transfersIn, 5);
     }},
    {"NumberMissingAtLineEndLeavesTheNextLine", "max-fetch\nprimary example.com db.example\n",
     "named.boot:1: expected a number", 0,
     [](const CBootFile& m) {
         // A missing number gives 0, not the default of 10. The line end must not be consumed
         // while looking for the number, or the primary line would be lost.
         EXPECT_EQ(m.transfersIn, 0);
         ASSERT_EQ(m.zones.GetCount(), 1);
         EXPECT_EQ(Zone(m, 0)->domain, "example.com");
     }},
    {"NumberMissingBeforeComment", "max-fetch ; none\nslave\n", "named.boot:1: expected a number",
     0, [](const CBootFile& m) { EXPECT_EQ(m.forwardOnly, 1); }},
    {"NotANumberSkipsOnlyItsWord", "max-fetch x7 slave\n", "named.boot:1: expected a number", 0,
     [](const CBootFile& m) {
         // The bad word is used up as the number, and the next word on the same line is read as a
         // directive.
         EXPECT_EQ(m.transfersIn, 0);
         EXPECT_EQ(m.forwardOnly, 1);
     }},
    {"LettersAfterDigits", "\nmax-fetch 5x\nslave\n", "named.boot:2: expected a number", 0,
     [](const CBootFile& m) {
         // Digits followed by letters are no number at all, so the result is 0 and not 5.
         EXPECT_EQ(m.transfersIn, 0);
         EXPECT_EQ(m.forwardOnly, 1);
     }},
    {"NumberBeforeComment", "max-fetch 12;twelve\nslave\n", "", 0,
     [](const CBootFile& m) {
         // The semicolon ends the number without a blank before it, and the comment runs to the
         // line end.
         EXPECT_EQ(m.transfersIn, 12);
         EXPECT_EQ(m.forwardOnly, 1);
     }},
    {"PrimaryWithClassSuffix", "Primary/IN example.com. db.example extra\nslave\n", "", 0,
     [](const CBootFile& m) {
         // The class suffix is split from the keyword before it is looked up. Words after the file
         // name are dropped without a message; they are not read as directives, unlike the word
         // after slave.
         ASSERT_EQ(m.zones.GetCount(), 1);
         EXPECT_EQ(Zone(m, 0)->kind, kZonePrimary);
         EXPECT_EQ(Zone(m, 0)->domain, "example.com");
         EXPECT_EQ(Zone(m, 0)->fileName, "db.example");
         // Reading the boot file only notes the zone and its file name; the zone's data waits for
         // the zone's own Load.
         EXPECT_FALSE(Zone(m, 0)->loaded);
         EXPECT_EQ(m.forwardOnly, 1);
     }},
    {"OriginLosesAllTrailingDots", "primary example.com... db.example\nprimary . db.root\n", "", 0,
     [](const CBootFile& m) {
         // The root is the exception: removing its only dot would leave an empty name.
         ASSERT_EQ(m.zones.GetCount(), 2);
         EXPECT_EQ(Zone(m, 0)->domain, "example.com");
         EXPECT_EQ(Zone(m, 1)->domain, ".");
     }},
    {"ZoneLineWithoutFileIsRejected", "primary example.com\nprimary\nslave\n", "", 0,
     [](const CBootFile& m) {
         // Both short lines are dropped without a message. The missing words are not taken from
         // the next line, so slave is still read.
         EXPECT_EQ(m.zones.GetCount(), 0);
         EXPECT_EQ(m.forwardOnly, 1);
     }},
    {"CacheKeepsTheRootAndItsRefresh", "cache anything root.cache 3600\ncache . other 0\n", "", 0,
     [](const CBootFile& m) {
         // Whatever name the line gives, a cache zone is stored as the root. The number after the
         // file is its refresh value, and an explicit 0 is accepted.
         ASSERT_EQ(m.zones.GetCount(), 2);
         EXPECT_EQ(Zone(m, 0)->kind, kZoneCache);
         EXPECT_EQ(Zone(m, 0)->domain, ".");
         EXPECT_EQ(Zone(m, 0)->fileName, "root.cache");
         EXPECT_EQ(Zone(m, 0)->cacheRefresh, 3600);
         EXPECT_EQ(Zone(m, 1)->cacheRefresh, 0);
     }},
    {"CacheRefreshThatIsNoNumber", "cache . root.cache -5 extra\ncache . b soon\n", "", 0,
     [](const CBootFile& m) {
         // A refresh that is negative or no number counts as 0 without a message, and the zone is
         // kept.
         ASSERT_EQ(m.zones.GetCount(), 2);
         EXPECT_EQ(Zone(m, 0)->cacheRefresh, 0);
         EXPECT_EQ(Zone(m, 1)->cacheRefresh, 0);
     }},
    {"CacheWithoutRefreshKeepsTheNextLine", "cache . root.cache\nslave\n", "", 0,
     [](const CBootFile& m) {
         // The refresh is optional, and looking for it must stop at the line end so that slave
         // stays a directive.
         EXPECT_EQ(m.zones.GetCount(), 1);
         EXPECT_EQ(m.forwardOnly, 1);
     }},
    {"SecondaryWithMasters", "secondary example 10.0.0.1 10.0.0.2 db.example more\nslave\n", "", 0,
     [](const CBootFile& m) {
         ASSERT_EQ(m.zones.GetCount(), 1);
         const CZone* zone = Zone(m, 0);
         EXPECT_EQ(zone->kind, kZoneSecondary);
         // Words that read as addresses are masters; the first one that does not is the backup
         // file. The word after the file is ignored.
         ASSERT_EQ(zone->masters.GetCount(), 2);
         EXPECT_EQ(At(zone->masters, 0)->GetText(), "10.0.0.1");
         EXPECT_EQ(At(zone->masters, 1)->GetText(), "10.0.0.2");
         EXPECT_EQ(zone->fileName, "db.example");
         EXPECT_EQ(m.forwardOnly, 1);
     }},
    {"SecondaryWithoutBackupFile", "stub example 10.0.0.1&255.0.0.0\nslave\n", "", 0,
     [](const CBootFile& m) {
         // With only addresses on the line, the file name stays empty and the zone is still made.
         // A mask given with a master is kept.
         ASSERT_EQ(m.zones.GetCount(), 1);
         EXPECT_EQ(Zone(m, 0)->kind, kZoneStub);
         EXPECT_EQ(At(Zone(m, 0)->masters, 0)->GetMaskText(), "255.0.0.0");
         EXPECT_EQ(Zone(m, 0)->fileName, "");
         EXPECT_EQ(m.forwardOnly, 1);
     }},
    {"QuotedZoneWords", "primary \"my zone\" \"db my zone\"\nprimary b db\\;x\n", "", 0,
     [](const CBootFile& m) {
         // Quotes keep the blanks inside a word, and a backslash keeps the semicolon from starting
         // a comment, so the name is "db;x".
         ASSERT_EQ(m.zones.GetCount(), 2);
         EXPECT_EQ(Zone(m, 0)->domain, "my zone");
         EXPECT_EQ(Zone(m, 0)->fileName, "db my zone");
         EXPECT_EQ(Zone(m, 1)->fileName, "db;x");
     }},
};

// The fixture is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class DirectiveTest : public BootReaderTest, public ::testing::WithParamInterface<DirectiveCase> {};

TEST_P(DirectiveTest, ReadsTheDirectiveAndRecordsItsMessage) {
    const DirectiveCase& c = GetParam();
    EXPECT_TRUE(LoadText(c.text));
    // The temporary path is known only at run time, so the table's marker is filled in here.
    EXPECT_EQ(model_.lastErrorText, Replace(c.error, "$PATH", path_));
    if (c.code != 0) {
        EXPECT_EQ(model_.lastErrorCode, c.code);
    }
    // Calling an empty std::function would throw, so rows without a check are skipped.
    if (c.check) {
        c.check(model_);
    }
}

// The row's name becomes part of the test name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Directives, DirectiveTest, ::testing::ValuesIn(kDirectiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootReaderTest, EmptyFileLoadsWithDefaults) {
    EXPECT_TRUE(LoadText(""));
    // These are the defaults that the table rows rely on when they show a limit left unchanged.
    EXPECT_EQ(model_.transfersIn, 10);
    EXPECT_EQ(model_.transfersPerNs, 2);
    EXPECT_EQ(model_.title, "Unknown");
    EXPECT_EQ(model_.lastErrorCode, 0);
    EXPECT_EQ(model_.lastErrorText, "");
}

TEST_F(BootReaderTest, MissingFileAnswersFalseWithAnEmptyModel) {
    // The model is filled first, to show that a failed load does not leave the old zone behind.
    ASSERT_TRUE(LoadText("primary a db.a\n"));
    const std::string missing = dir_.file("none/named.boot");
    EXPECT_FALSE(model_.Load(missing));
    EXPECT_EQ(model_.zones.GetCount(), 0);
    EXPECT_EQ(model_.lastErrorText, "Error: named.boot file does not exist at " + missing);
    EXPECT_EQ(model_.lastErrorCode, ENOENT);
    // Nothing of the file was read, so this failure does not count as a partial load; compare the
    // missing directory, where it does.
    EXPECT_FALSE(model_.loadIncomplete);
}

TEST_F(BootReaderTest, PathTooLongForItsBufferIsInvalid) {
    // The path is short as written and passes the limit only once the variable is expanded. The
    // message shows it unexpanded.
    setenv("CORVANE_LONG", std::string(300, 'x').c_str(), 1);
    EXPECT_FALSE(model_.Load("%CORVANE_LONG%/named.boot"));
    EXPECT_EQ(model_.lastErrorText, "Error: Invalid Initial path, %CORVANE_LONG%/named.boot");
}

TEST_F(BootReaderTest, LoadingAgainStartsFromReset) {
    const std::string text = "max-fetch 5\nforwarders 1.2.3.4\nprimary a db.a\nbogus\n";
    ASSERT_TRUE(LoadText(text));
    // Without a reset at the start of Load, the second pass would leave two zones and two
    // forwarders.
    ASSERT_TRUE(model_.Load(path_));
    EXPECT_EQ(model_.zones.GetCount(), 1);
    EXPECT_EQ(model_.forwarders.GetCount(), 1);
    model_.title = "changed";
    model_.Reset();
    EXPECT_EQ(model_.zones.GetCount(), 0);
    EXPECT_EQ(model_.forwarders.GetCount(), 0);
    EXPECT_EQ(model_.title, "Unknown");
    EXPECT_EQ(model_.transfersIn, 10);
}

// A word is cut at 511 characters; the cut is recorded, the rest of the word
// is not read as further words, and a zone line holding such a word gives no
// zone.
TEST_F(BootReaderTest, LongWordIsCutInto511CharactersAndRecorded) {
    ASSERT_TRUE(LoadText("noforward " + std::string(600, 'a') + " b\nprimary " +
                         std::string(600, 'z') + " db.z\nprimary after db.after\n"));
    // Two entries, the cut word and b, show that the 89 characters cut off did not become an entry
    // of their own.
    ASSERT_EQ(model_.noForward.GetCount(), 2);
    EXPECT_EQ(ElementAt<StrLnk>(model_.noForward, 0)->GetText().size(), 511u);
    EXPECT_EQ(ElementAt<StrLnk>(model_.noForward, 1)->GetText(), "b");
    ASSERT_EQ(model_.zones.GetCount(), 1);
    EXPECT_EQ(ElementAt<CZone>(model_.zones, 0)->domain, "after");
    EXPECT_NE(model_.lastErrorText.find(": line 2: word longer than 511 characters"),
              std::string::npos);
}

TEST_F(BootReaderTest, FileEndingInsideQuotesRecordsTheOpenQuote) {
    EXPECT_TRUE(LoadText("noforward \"open"));
    // The word that was never closed is dropped and not added to the list.
    EXPECT_EQ(model_.noForward.GetCount(), 0);
    EXPECT_NE(model_.lastErrorText.find(": line 1: missing closing quote"), std::string::npos);
}

TEST_F(BootReaderTest, NulByteRejectsTheZoneLine) {
    // The length is given because the literal holds a NUL, at which the string would otherwise
    // end: 24 bytes for the first line and 23 for the second make 47.
    ASSERT_TRUE(LoadText(std::string("primary x.ex\0ample db.x\nprimary after db.after\n", 47)));
    ASSERT_EQ(model_.zones.GetCount(), 1);
    EXPECT_EQ(ElementAt<CZone>(model_.zones, 0)->domain, "after");
    EXPECT_NE(model_.lastErrorText.find(": line 1: NUL character"), std::string::npos);
}

TEST_F(BootReaderTest, NumberAbove32BitsIsRecordedAndGivesZero) {
    ASSERT_TRUE(LoadText("max-fetch 99999999999\nlimit transfers-per-ns 3\n"));
    // 99999999999 is above 4294967295, the largest 32-bit value. The result is 0, not the low bits
    // of the number, and the next line is read as usual.
    EXPECT_EQ(model_.transfersIn, 0);
    EXPECT_EQ(model_.transfersPerNs, 3);
    EXPECT_EQ(model_.lastErrorText, "named.boot:1: number out of range");
}

class DirectoryTest : public BootReaderTest {
protected:
    std::string database_ = dir_.file("db");
    // The directive enters the directory while the file is being read, so it must exist before the
    // load.
    void SetUp() override { std::filesystem::create_directory(database_); }
};

TEST_F(DirectoryTest, EntersTheDirectory) {
    ASSERT_TRUE(LoadText("Directory " + database_ + "\nprimary a db.a\n"));
    EXPECT_EQ(model_.directory, database_);
    // The working directory of the whole process changes, not only the model's field, so relative
    // paths used afterwards start from here.
    EXPECT_EQ(platform::GetCurrentDirectory(), database_);
}

TEST_F(DirectoryTest, BackslashesBecomeSeparators) {
    // Single and doubled backslashes alike: escapes are off for this word.
    const std::string windowsForm = Replace(database_, "/", "\\\\");
    // Every slash becomes two backslashes, then the pair before db is cut to one. A path such as
    // /tmp/x/db is thus written \\tmp\\x\db, and both forms must come back as single slashes.
    ASSERT_TRUE(LoadText("directory " + Replace(windowsForm, "\\\\db", "\\db") + "\n"));
    EXPECT_EQ(model_.directory, database_);
}

TEST_F(DirectoryTest, ExpandsVariablesAndTakesQuotedBlanks) {
    std::filesystem::create_directory(dir_.file("my db"));
    // The variable stands inside the quoted word, so expansion must work there as well as the
    // blank in "my db".
    setenv("CORVANE_TEST_DIR", dir_.path().c_str(), 1);
    ASSERT_TRUE(LoadText("directory \"%CORVANE_TEST_DIR%/my db\"\n"));
    EXPECT_EQ(model_.directory, dir_.file("my db"));
}

TEST_F(DirectoryTest, MissingDirectoryStopsTheLoadKeepingWhatWasRead) {
    const std::string missing = dir_.file("missing");
    EXPECT_FALSE(LoadText("primary a db.a\ndirectory " + missing + "\nslave\n"));
    EXPECT_EQ(model_.lastErrorText, "Error: Invalid Directory " + missing);
    EXPECT_EQ(model_.lastErrorCode, ENOENT);
    // The zone read before the bad directive stays, while the slave line after it is never
    // reached.
    EXPECT_EQ(model_.zones.GetCount(), 1);
    EXPECT_EQ(model_.forwardOnly, 0);
    // Tells a model that holds only part of its file from one that was read to the end.
    EXPECT_TRUE(model_.loadIncomplete);
}

TEST_F(DirectoryTest, PathTooLongForItsBufferIsInvalid) {
    // At 301 characters the word is under the 511 limit for words, so the path limit is what
    // refuses it and the message can show it whole.
    const std::string word = "/" + std::string(300, 'd');
    EXPECT_FALSE(LoadText("directory " + word + "\n"));
    EXPECT_EQ(model_.lastErrorText, "Error: Invalid database path, " + word);
}

class IncludeTest : public BootReaderTest {};

TEST_F(IncludeTest, NestedIncludesWithBlanksInTheirNames) {
    std::filesystem::create_directory(dir_.file("sub dir"));
    const std::string second = dir_.file("sub dir/second part.boot");
    WriteFile(second, "primary c db.c\n\nbogus2\n");
    // The chain is named.boot, then the first part, then the second. Each has lines after its
    // include, which show that reading returns to the including file.
    WriteFile(dir_.file("sub dir/first part.boot"),
              "primary b db.b\ninclude \"" + second + "\"\nslave\n");
    ASSERT_TRUE(LoadText("primary a db.a\ninclude \"" + dir_.file("sub dir/first part.boot") +
                         "\"\nmax-fetch 3\n\nbogus1\n"));
    // Zones of an included file take their place where the include stands, so the order is a, b,
    // c.
    ASSERT_EQ(model_.zones.GetCount(), 3);
    EXPECT_EQ(Zone(model_, 0)->domain, "a");
    EXPECT_EQ(Zone(model_, 1)->domain, "b");
    EXPECT_EQ(Zone(model_, 2)->domain, "c");
    EXPECT_EQ(model_.forwardOnly, 1);
    EXPECT_EQ(model_.transfersIn, 3);
    // Each file counts its own lines.
    EXPECT_EQ(model_.lastErrorText, path_ + ": line 5: unknown directive 'bogus1'\n");
}

TEST_F(IncludeTest, IncludedFileReportsItsOwnLines) {
    const std::string included = dir_.file("inc.boot");
    WriteFile(included, "\n\nbogus\n");
    ASSERT_TRUE(LoadText("include " + included + "\n"));
    EXPECT_EQ(model_.lastErrorText, included + ": line 3: unknown directive 'bogus'\n");
}

TEST_F(IncludeTest, MissingIncludedFileIsRecordedAndReadingGoesOn) {
    const std::string missing = dir_.file("missing.boot");
    // The final include names no file; it leaves the earlier message in place as the last error.
    ASSERT_TRUE(LoadText("primary a db.a\ninclude " + missing + "\nslave\ninclude\n"));
    EXPECT_EQ(model_.zones.GetCount(), 1);
    EXPECT_EQ(model_.forwardOnly, 1);
    EXPECT_EQ(model_.lastErrorText, "Error: named.boot file does not exist at " + missing);
}

TEST_F(IncludeTest, FileIncludingItselfEnds) {
    ASSERT_TRUE(LoadText("primary a db.a\ninclude " + path_ + "\n"));
    // Each pass adds its zone before it reaches the include, so 16 zones mean 16 passes before the
    // next include is refused. Zones of the same name are not merged.
    EXPECT_EQ(model_.zones.GetCount(), 16);
    EXPECT_EQ(model_.lastErrorText, "Error: include nested too deeply at " + path_);
}

// Lines of directives the reader does not know are kept byte for byte, and
// every problem of the file is recorded, not only the last.
TEST_F(BootReaderTest, UnknownLinesAreKeptAsReadAndEveryProblemRecorded) {
    ASSERT_TRUE(LoadText("check-names primary warn\n"
                         "  bogus-directive 1 \"2 3\"\t; a comment\r\n"
                         "options query-log frobnicate\n"
                         "primary/CHAOS version.bind chaos.db\n"
                         "Secondary/hs hs.example 10.0.0.1 hs.bak\n"
                         "primary example.com db.example\n"));
    // Leading blanks, quotes, the tab and the comment stay, but the line end goes, carriage return
    // included. The options line is not kept, since its directive is known.
    EXPECT_EQ(model_.keptLines,
              (std::vector<std::string>{"check-names primary warn",
                                        "  bogus-directive 1 \"2 3\"\t; a comment"}));
    // The list keeps the order of reading, while the last error text holds only the newest
    // message.
    ASSERT_EQ(model_.problems.size(), 3u);
    EXPECT_NE(model_.problems[0].find("unknown directive 'check-names'"), std::string::npos);
    EXPECT_NE(model_.problems[1].find("unknown directive 'bogus-directive'"), std::string::npos);
    EXPECT_EQ(model_.problems[2], "error: unrecognized option in bootfile: \"frobnicate\"");
    EXPECT_EQ(model_.queryLog, 1);
    ASSERT_EQ(model_.zones.GetCount(), 3);
    // The class is stored with the letter case of the line, as CHAOS here and hs below. A zone
    // without a suffix counts as Internet class.
    EXPECT_EQ(Zone(model_, 0)->zoneClass, "CHAOS");
    EXPECT_FALSE(Zone(model_, 0)->InternetClass());
    EXPECT_EQ(Zone(model_, 1)->kind, kZoneSecondary);
    EXPECT_EQ(Zone(model_, 1)->zoneClass, "hs");
    EXPECT_TRUE(Zone(model_, 2)->InternetClass());
}

// Two zones naming one file: the first reads it; neither writes it.
TEST_F(BootReaderTest, AFileTwoZonesNameIsReadForTheFirstOnly) {
    WriteFile(dir_.file("localhost.rev"),
              "@ IN SOA ns hm 1 2 3 4 5\n  IN NS ns\n1 IN PTR localhost.\n");
    // The directory line makes the relative name localhost.rev point to the file written above.
    ASSERT_TRUE(
        LoadText("directory " + dir_.path() +
                 "\nprimary 127.in-addr.arpa localhost.rev\n"
                 "primary 1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.ip6.arpa "
                 "localhost.rev\nprimary example.com db.example\n"));
    CZone* first = ElementAt<CZone>(model_.zones, 0);
    CZone* second = ElementAt<CZone>(model_.zones, 1);
    EXPECT_EQ(first->Load(), 0);
    EXPECT_EQ(first->records.GetCount(), 3);
    // Skipping the shared file is no failure: the answer is 0 and the zone simply has no records.
    EXPECT_EQ(second->Load(), 0);
    EXPECT_EQ(second->records.GetCount(), 0);
    // The reason names the other zone, so each of the two points to its partner.
    EXPECT_NE(first->WhyFileIsLeft().find("also the file of the zone 1.0.0"), std::string::npos);
    EXPECT_NE(second->WhyFileIsLeft().find("also the file of the zone 127.in-addr.arpa"),
              std::string::npos);
    // A file named by one zone alone gives no reason to leave it.
    EXPECT_TRUE(ElementAt<CZone>(model_.zones, 2)->WhyFileIsLeft().empty());
}

TEST_F(BootReaderTest, LoadDefaultReadsTheBootFileOfTheMachineRoot) {
    std::filesystem::create_directories(dir_.file("system32/drivers/etc"));
    WriteFile(dir_.file("system32/drivers/etc/named.boot"), "max-fetch 8\n");
    // LoadDefault builds its path from this variable, so it must be set before the call. It stays
    // set for the rest of the process.
    setenv("SystemRoot", dir_.path().c_str(), 1);
    EXPECT_TRUE(model_.LoadDefault());
    EXPECT_EQ(model_.transfersIn, 8);
}

} // namespace
