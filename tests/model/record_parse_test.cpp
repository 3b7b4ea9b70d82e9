/*
 * Parses one record at a time from text in memory and checks the fields it leaves, or that the
 * line is refused. ParseText fills in the owner and zone that would come from the start of a line,
 * runs CRR::Parse on a TextReader and hands back both, so tests can also see the reader's line
 * count and TTL flag. A result of 0 means the record was taken and 1 that it was rejected.
 */
#include "model/record.h"
#include "model/text_reader.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// One record read from `text` (the rest of a line after its owner) in
// example.com, with the reader that read it.
struct Parsed {
    int result = 1;
    std::unique_ptr<CRR> record = std::make_unique<CRR>();
    std::unique_ptr<TextReader> reader;
};

Parsed ParseText(const std::string& text, const std::string& origin = "example.com") {
    Parsed parsed;
    parsed.reader = TextReader::FromText(text);
    // The reader's origin completes names in the record's data, while the record's own origin
    // stays the zone's name. The two differ in the CNAME case below.
    parsed.reader->origin = origin;
    parsed.record->origin = "example.com";
    parsed.record->ownerName = "host.example.com";
    parsed.result = parsed.record->Parse(*parsed.reader);
    return parsed;
}

TEST(RecordParse, TtlClassAndTypeWords) {
    const Parsed full = ParseText(" 3600 IN A 10.0.0.1\n");
    ASSERT_EQ(full.result, 0);
    EXPECT_EQ(full.record->ttl, 3600);
    EXPECT_EQ(full.record->recordClass, kClassIn);
    EXPECT_EQ(full.record->recordType, kTypeA);
    EXPECT_EQ(full.record->address->GetText(), "10.0.0.1");
    EXPECT_TRUE(full.reader->explicitTtl);

    EXPECT_EQ(ParseText("in a 10.0.0.1\n").result, 0);
    // The TTL may stand before the class but not after it, and a type word that is not known is
    // refused as well.
    EXPECT_EQ(ParseText("IN 3600 A 10.0.0.1\n").result, 1);
    EXPECT_EQ(ParseText("IN AAAA ::1\n").result, 1);
    const Parsed bad = ParseText("IN A 10.0.0.300\n");
    EXPECT_EQ(bad.result, 1);
    EXPECT_EQ(bad.record->address, nullptr);
}

TEST(RecordParse, TtlsWithTimeUnitsAndHeldValues) {
    // Units add up: 1h30m is 3600 + 1800 = 5400. Reading stops at a letter that is no unit, so
    // 600abc gives 600. Totals too large for 32 signed bits are held at 2147483647, as with
    // 9999999w, which would be 6047999395200 seconds.
    const struct {
        const char* text;
        int ttl;
    } cases[] = {
        {"1h IN A 10.0.0.1", 3600},
        {"1h30m IN A 10.0.0.1", 5400},
        {"2D IN A 10.0.0.1", 172800},
        {"1w IN A 10.0.0.1", 604800},
        {"600abc IN A 10.0.0.1", 600},
        {"99999999999 IN A 10.0.0.1", 2147483647},
        {"9999999w IN A 10.0.0.1", 2147483647},
    };
    for (const auto& c : cases) {
        const Parsed parsed = ParseText(c.text);
        ASSERT_EQ(parsed.result, 0) << c.text;
        EXPECT_EQ(parsed.record->ttl, c.ttl) << c.text;
    }
}

TEST(RecordParse, DataNamesAreCompletedWithTheCurrentOrigin) {
    const Parsed mx = ParseText("IN MX 10 mail\n");
    ASSERT_EQ(mx.result, 0);
    EXPECT_EQ(mx.record->preference, 10);
    EXPECT_EQ(mx.record->data1, "mail.example.com");
    EXPECT_EQ(ParseText("IN MX 70000 mail\n").result, 1);
    EXPECT_EQ(ParseText("IN MX mail\n").result, 1);

    const Parsed sub = ParseText("IN CNAME host\n", "sub.example.com");
    EXPECT_EQ(sub.record->data1, "host.sub.example.com");
    EXPECT_EQ(sub.record->origin, "example.com");
    EXPECT_EQ(ParseText("IN NS ns1.other.org.\n").record->data1, "ns1.other.org");
    // Names are stored as plain dotted texts, where an escaped dot could not be told from a label
    // boundary.
    EXPECT_EQ(ParseText("IN NS a\\.b\n").result, 1); // a dot inside a label
}

TEST(RecordParse, HinfoTextsAndTheMissingOs) {
    const Parsed hinfo = ParseText("IN HINFO \"IBM PC\" WIN32\n");
    ASSERT_EQ(hinfo.result, 0);
    EXPECT_EQ(hinfo.record->data1, "IBM PC");
    EXPECT_EQ(hinfo.record->data2, "WIN32");
    // A missing second word is filled with "?" for HINFO but stays empty for ISDN below.
    EXPECT_EQ(ParseText("IN HINFO PC\n").record->data2, "?");
    // A further word would be lost on the next write: the line is kept instead.
    EXPECT_EQ(ParseText("IN HINFO \"IBM PC\" WIN32 extra\n").result, 1);
    const Parsed isdn = ParseText("IN ISDN 150862028003217\n");
    EXPECT_EQ(isdn.result, 0);
    EXPECT_EQ(isdn.record->data2, "");
}

TEST(RecordParse, TextsKeepQuotesEscapesAndDecimalBytes) {
    // The escapes \065 and \066 are decimal bytes, A and B. Exactly three digits are taken, so the
    // last 1 stays a character of its own.
    const Parsed txt = ParseText("IN TXT \"say \\\"hi\\\" \\\\ \\065\\0661\"\n");
    ASSERT_EQ(txt.result, 0);
    EXPECT_EQ(txt.record->data1, "say \"hi\" \\ AB1");
    EXPECT_EQ(ParseText("IN TXT \"one\" \"two\"\n").result, 1);
    // 300 is no byte value, so only the backslash is dropped and the digits stay as text.
    EXPECT_EQ(ParseText("IN TXT \"\\300\"\n").record->data1, "300");
    EXPECT_EQ(ParseText("IN TXT \"\"\n").record->data1, "");
}

TEST(RecordParse, WksServicesWithoutTrailingBlanks) {
    const Parsed wks = ParseText("IN WKS 10.0.0.1   tcp  ftp smtp \t\n");
    ASSERT_EQ(wks.result, 0);
    EXPECT_EQ(wks.record->data1, "tcp");
    EXPECT_EQ(wks.record->data2, "ftp smtp");
}

TEST(RecordParse, SoaNumbersAcrossLinesWithUnitsAndReplacements) {
    // The bracket lets the numbers run over line ends, and the comment after the serial is
    // skipped. 3h is 10800 and 1w is 604800. The text holds four lines, so the reader must stand
    // at 4 afterwards.
    const Parsed block = ParseText("IN SOA ns hostmaster (\n 2024010101 ; serial\n 3h 1h\n"
                                   " 1w 1d )\n");
    ASSERT_EQ(block.result, 0);
    EXPECT_EQ(block.record->data1, "ns.example.com");
    EXPECT_EQ(block.record->data2, "hostmaster.example.com");
    EXPECT_EQ(block.record->serial, 2024010101u);
    EXPECT_EQ(block.record->refresh, 10800);
    EXPECT_EQ(block.record->retry, 3600);
    EXPECT_EQ(block.record->expire, 604800);
    EXPECT_EQ(block.record->minimum, 86400);
    EXPECT_EQ(block.reader->lineNumber, 4);

    // A serial of 0 becomes 1, and a refresh or retry of 0 becomes 600.
    const Parsed oneLine = ParseText("IN SOA ns hm 0 0 0 8 9\n");
    ASSERT_EQ(oneLine.result, 0);
    EXPECT_EQ(oneLine.record->serial, 1u);
    EXPECT_EQ(oneLine.record->refresh, 600);
    EXPECT_EQ(oneLine.record->retry, 600);

    EXPECT_EQ(ParseText("IN SOA ns hm ( 1 2 3 4 5\n").result, 1);
    // The bracket may also open after some of the numbers, but it must be closed, as the refused
    // line above shows.
    const Parsed late = ParseText("IN SOA ns hm 1 2 3 (\n 4 5 )\n");
    ASSERT_EQ(late.result, 0);
    EXPECT_EQ(late.record->expire, 4);
    EXPECT_EQ(late.record->minimum, 5);
}

TEST(RecordParse, SerialIsUnsigned) {
    const Parsed high = ParseText("IN SOA ns hm 4294967295 1 1 1 1\n");
    ASSERT_EQ(high.result, 0);
    EXPECT_EQ(high.record->serial, 4294967295u);
    // A value above 4294967295, the largest unsigned 32-bit number, is held there instead of
    // wrapping.
    EXPECT_EQ(ParseText("IN SOA ns hm 99999999999 1 1 1 1\n").record->serial, 4294967295u);
}

TEST(RecordParse, TypesTheWriterWritesReadBack) {
    // MD, MF, UINFO and NSAP_PTR hold names and are completed with the origin. NULL, UNSPEC, LOC
    // and NSAP are kept as text, LOC with all its words.
    const struct {
        const char* text;
        int type;
        const char* data1;
    } cases[] = {
        {"IN MD mailer", kTypeMd, "mailer.example.com"},
        {"IN MF mailer", kTypeMf, "mailer.example.com"},
        {"IN NULL \"raw data\"", kTypeNull, "raw data"},
        {"IN UNSPEC abc", kTypeUnspec, "abc"},
        {"IN LOC 52 22 23.000 N 4 53 32.000 E -2.00m", kTypeLoc,
         "52 22 23.000 N 4 53 32.000 E -2.00m"},
        {"IN NSAP 0x47000580005a0000000001e133ffffff00016100", kTypeNsap,
         "0x47000580005a0000000001e133ffffff00016100"},
        {"IN UINFO info", kTypeUinfo, "info.example.com"},
        {"IN NSAP_PTR target", kTypeNsapPtr, "target.example.com"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = ParseText(std::string(c.text) + "\n");
        ASSERT_EQ(parsed.result, 0) << c.text;
        EXPECT_EQ(parsed.record->recordType, c.type) << c.text;
        EXPECT_EQ(parsed.record->data1, c.data1) << c.text;
    }
    const Parsed px = ParseText("IN PX 10 map822 mapx400\n");
    EXPECT_EQ(px.record->data2, "mapx400.example.com");
    EXPECT_EQ(ParseText("IN PX 10 map822\n").result, 1);
    // UID and GID keep their number in the preference field, and a word that is no number is
    // refused.
    EXPECT_EQ(ParseText("IN UID 123\n").record->preference, 123);
    EXPECT_EQ(ParseText("IN GID x\n").result, 1);
}

// Characters the reader cannot hold would change the record: it is rejected
// (and so kept as read) rather than taken cut short.
TEST(TextReader, WordsCutShortRejectTheRecord) {
    const Parsed longText = ParseText("IN TXT " + std::string(600, 'x') + "\n");
    EXPECT_EQ(longText.result, 1);
    EXPECT_EQ(ParseText("IN WKS 10.0.0.1 tcp " + std::string(600, 'f') + "\n").result, 1);
    EXPECT_EQ(ParseText("IN TXT \"abc").result, 1);
    EXPECT_EQ(ParseText("IN TXT \"abc\\").result, 1);
    EXPECT_EQ(ParseText("IN TXT \"abc\"").result, 0);
}

TEST(TextReader, CarriageReturnsBeforeLineFeedsAreDropped) {
    // Left in place, the carriage return would become the last byte of data1.
    const Parsed parsed = ParseText("IN TXT word\r\n");
    ASSERT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.record->data1, "word");
}

} // namespace
