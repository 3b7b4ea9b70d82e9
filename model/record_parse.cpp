// Reading one record from a zone file, after its owner field.
#include "model/record.h"
#include "model/text_format.h"
#include "model/text_reader.h"

#include <limits>

namespace {

// Counted in bytes. Only the two-text formats are cut to it: a first text of 300 bytes keeps its
// leading 255.
constexpr std::size_t kTextLimit = 255;

bool StartsWithDigit(const std::string& word) {
    return !word.empty() && word[0] >= '0' && word[0] <= '9';
}

// The decimal digits at the start of a word, held at `limit`; nothing when
// the word does not start with a digit.
bool ReadLeadingNumber(const std::string& word, std::int64_t limit, std::int64_t& value) {
    // `value` is left untouched when this returns false, so callers must test the result before
    // using it.
    if (!StartsWithDigit(word))
        return false;
    value = 0;
    for (std::size_t i = 0; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = value * 10 + (word[i] - '0');
        // Holding the value at limit + 1 at each step keeps a long run of digits from overflowing,
        // while the caller can still see that the limit was passed. With limit 65535, "99999" goes
        // 9, 99, 999, 9999, then 99999, which is held at 65536.
        if (value > limit)
            value = limit + 1;
    }
    return true;
}

// Zero takes the replacement, and a value too large for the signed field is held at its maximum
// instead of turning negative: 3000000000 becomes 2147483647.
std::int32_t SoaField(std::uint32_t value, std::int32_t replacement) {
    if (value == 0)
        return replacement;
    return value > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(value);
}

std::string CutText(const std::string& text) {
    return text.size() > kTextLimit ? text.substr(0, kTextLimit) : text;
}

// Reads the data of one record type; `reader.token` holds the first datum.
class DataParser {
public:
    DataParser(CRR& record, TextReader& reader) : record_(record), reader_(reader) {}

    // Returns 0 when the data were taken and 1 when they were rejected, with the cause in
    // `reader.reason`. The first datum is already in the token, so NextWord stands only between
    // fields, and the && chains stop at the first failure so that its reason is kept. A rejected
    // record may already hold some of the new fields.
    int Parse(RecordFormat format) {
        switch (format) {
        case RecordFormat::Soa:
            // Whole is not used here: SoaNumbers has to close the parentheses itself and reads
            // past whatever ends the line.
            return Name(record_.data1) && NextWord() && Name(record_.data2) ? SoaNumbers() : 1;
        case RecordFormat::Address:
            return Whole(AddressWord());
        case RecordFormat::Name:
            return Whole(Name(record_.data1));
        case RecordFormat::NumberName:
            return Whole(Preference() && NextWord() && Name(record_.data1));
        case RecordFormat::NumberTwoNames:
            return Whole(Preference() && NextWord() && Name(record_.data1) && NextWord() &&
                         Name(record_.data2));
        case RecordFormat::TwoNames:
            return Whole(Name(record_.data1) && NextWord() && Name(record_.data2));
        case RecordFormat::TwoTexts:
            return TwoTexts();
        case RecordFormat::QuotedText:
        case RecordFormat::Text:
            // The token must be copied before NothingFollows, which reads the next word into it.
            record_.data1 = reader_.token;
            return NothingFollows() ? 0 : 1;
        case RecordFormat::Wks:
            return Wks();
        case RecordFormat::Number:
            // Number answers 0 for success, unlike the bool readers around it, hence the
            // comparison.
            return Whole(Number() == 0);
        case RecordFormat::RestOfLine:
            return RestOfLine();
        case RecordFormat::None:
            break;
        }
        return Reject(ZoneProblem::TypeWithoutTextForm);
    }

private:
    int Reject(ZoneProblem reason) {
        reader_.reason = reason;
        return 1;
    }

    bool NextWord() {
        if (reader_.ReadWord())
            return true;
        Reject(ZoneProblem::MissingData);
        return false;
    }

    bool Name(std::string& field) {
        if (reader_.tokenHasEscapedDot) {
            Reject(ZoneProblem::EscapedDotInName);
            return false;
        }
        // The two tests below look at the absolute name, not at the word as written. The field is
        // already overwritten when one of them fails.
        field = MakeAbsolute(reader_.token, reader_.origin);
        if (HasEmptyLabel(field)) {
            Reject(ZoneProblem::EmptyLabelInName);
            return false;
        }
        if (LongerThanAWord(field)) {
            Reject(ZoneProblem::NameLongerThanAWord);
            return false;
        }
        return true;
    }

    bool Preference() {
        std::int64_t value = 0;
        // The reader holds larger numbers at 65536, so the second test is what rejects them: 65535
        // passes, 70000 does not.
        if (!ReadLeadingNumber(reader_.token, 65535, value) || value > 65535) {
            Reject(ZoneProblem::BadPreference);
            return false;
        }
        record_.preference = static_cast<std::int32_t>(value);
        return true;
    }

    int Number() {
        std::int64_t value = 0;
        if (!ReadLeadingNumber(reader_.token, std::numeric_limits<std::int32_t>::max(), value))
            return Reject(ZoneProblem::BadNumber);
        // Unlike a preference, a number that is too large is accepted and held at 2147483647.
        record_.preference =
            static_cast<std::int32_t>(value > std::numeric_limits<std::int32_t>::max()
                                          ? std::numeric_limits<std::int32_t>::max()
                                          : value);
        return 0;
    }

    bool AddressWord() {
        // The address is built apart and moved in only once its text has been read, so a bad word
        // leaves the record's address as it was.
        auto address = std::make_unique<Address>();
        if (!address->SetFromText(reader_.token)) {
            Reject(ZoneProblem::BadAddress);
            return false;
        }
        record_.address = std::move(address);
        return true;
    }

    // Data that the record cannot hold would be lost on the next write: a
    // further word on the line rejects the record, so that the zone keeps
    // the line as read.
    bool NothingFollows() {
        if (!reader_.ReadWord())
            return true;
        Reject(ZoneProblem::MoreWords);
        return false;
    }

    // A record read whole: its data were read and no word is left on the line
    // (nor inside its parentheses).
    int Whole(bool read) { return read && NothingFollows() ? 0 : 1; }

    int TwoTexts() {
        record_.data1 = CutText(reader_.token);
        // The second text is optional, so this calls ReadWord directly: NextWord would report
        // missing data.
        if (!reader_.ReadWord()) {
            // This relies on CRR::Parse having set the type before the data are read.
            if (record_.recordType == kTypeHinfo)
                record_.data2.assign(1, '?');
            return 0;
        }
        record_.data2 = CutText(reader_.token);
        return NothingFollows() ? 0 : 1;
    }

    int Wks() {
        if (!AddressWord())
            return 1;
        if (!NextWord())
            return 1;
        // CRR::Write puts this word out without quotes, so one that needs them would not read back
        // the same.
        if (!IsBareWord(reader_.token))
            return Reject(ZoneProblem::ProtocolReadOtherwise);
        record_.data1 = reader_.token;
        reader_.token.clear();
        reader_.ReadRestOfLine();
        record_.data2 = TrimmedEnd(reader_.token);
        return 0;
    }

    int RestOfLine() {
        // Written bare, the first word must read back as itself.
        if (!IsBareWord(reader_.token))
            return Reject(ZoneProblem::TextReadOtherwise);
        std::string text = reader_.token;
        reader_.token.clear();
        reader_.ReadRestOfLine();
        const std::string rest = TrimmedEnd(reader_.token);
        // One space joins the parts, and none is added when nothing follows, so a lone word is
        // stored without a trailing blank.
        if (!rest.empty())
            text += " " + rest;
        record_.data1 = text;
        return 0;
    }

    // The parentheses may open anywhere before the numbers, in the names
    // too; every number must read whole, or the fields after it would shift
    // (a dotted serial such as 1.1 is two numbers to us).
    int SoaNumbers() {
        record_.serial = reader_.ReadNumber();
        // A serial of zero is stored as 1; the four times below have replacements of their own.
        if (record_.serial == 0)
            record_.serial = 1;
        record_.refresh = SoaField(reader_.ReadNumber(), 600);
        record_.retry = SoaField(reader_.ReadNumber(), 600);
        record_.expire = SoaField(reader_.ReadNumber(), 600);
        record_.minimum = SoaField(reader_.ReadNumber(), 120);
        // One test after the five reads covers them all, which relies on the flag staying set once
        // a number was misread. The fields are already stored by then.
        if (reader_.numberMisread)
            return Reject(ZoneProblem::SoaNumberNotReadWhole);
        if (!reader_.CloseGroups())
            return Reject(ZoneProblem::SoaWithoutClosingParenthesis);
        reader_.token.clear();
        reader_.ReadRestOfLine();
        return 0;
    }

    static std::string TrimmedEnd(const std::string& text) {
        std::size_t end = text.size();
        // The cast keeps bytes above 127 from reaching IsBlank as negative values where char is
        // signed. A text of blanks alone becomes empty.
        while (end > 0 && IsBlank(static_cast<unsigned char>(text[end - 1])))
            --end;
        return text.substr(0, end);
    }

    CRR& record_;
    TextReader& reader_;
};

} // namespace

int CRR::Parse(TextReader& reader) {
    reader.reason = ZoneProblem::None;
    reader.explicitTtl = false;
    reader.typeRead = false;
    if (!reader.ReadWord()) {
        reader.reason = ZoneProblem::MissingType;
        return 1;
    }
    ttl = 0;
    if (StartsWithDigit(reader.token)) {
        ttl = static_cast<std::int32_t>(TtlFromWord(reader.token));
        // Tells a written TTL of 0 from an absent one, since both leave `ttl` at 0.
        reader.explicitTtl = true;
        if (!reader.ReadWord()) {
            reader.reason = ZoneProblem::MissingType;
            return 1;
        }
    }
    const int classCode = RecordClassFromKeyword(reader.token);
    // Without a class keyword the record keeps the class it already had.
    if (classCode >= 0) {
        recordClass = classCode;
        if (!reader.ReadWord())
            reader.token.clear();
    }
    const int typeCode = RecordTypeFromKeyword(reader.token);
    if (typeCode < 0) {
        reader.reason = ZoneProblem::UnknownType;
        return 1;
    }
    recordType = typeCode;
    // Set before the data are read, so the caller can tell a known type with bad data from a line
    // whose type was not recognised.
    reader.typeRead = true;
    if (!reader.ReadWord()) {
        reader.reason = ZoneProblem::MissingData;
        return 1;
    }
    const int result = DataParser(*this, reader).Parse(FindRecordType(typeCode)->format);
    // Tested only after success, so that a reason given by the data parser is not replaced by a
    // more general one.
    if (result == 0 && (reader.unbalanced || reader.groupDepth != 0)) {
        reader.reason = ZoneProblem::UnbalancedParentheses;
        return 1;
    }
    if (result == 0 && reader.damaged) {
        // Taking the record would silently change what the line says.
        reader.reason = ZoneProblem::WordCutShort;
        return 1;
    }
    return result;
}
