// Writing one record as a zone-file line. A zone of a million records is
// written at every save: the fields are appended in place, without a
// temporary text for each.
#include "model/record.h"
#include "model/record_order.h"
#include "model/text_format.h"
#include "platform/clock.h"

#include <charconv>

namespace {

template <typename Number> void AppendNumber(std::string& out, Number number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

// The dotted form a.b.c.d of a value in network byte order.
void AppendDotted(std::string& out, std::uint32_t value) {
    const auto* octets = reinterpret_cast<const unsigned char*>(&value);
    char text[16];
    char* end = text;
    for (int i = 0; i < 4; ++i) {
        if (i != 0)
            *end++ = '.';
        const unsigned octet = octets[i];
        if (octet >= 100)
            *end++ = static_cast<char>('0' + octet / 100);
        if (octet >= 10)
            *end++ = static_cast<char>('0' + octet / 10 % 10);
        *end++ = static_cast<char>('0' + octet % 10);
    }
    out.append(text, end);
}

// A name in record data, absolute with one final dot, and its tab.
void AppendNameField(std::string& out, const std::string& name) {
    if (!name.empty())
        AppendEscapedName(out, name);
    if (name.empty() || out.back() != '.')
        out += '.';
    out += '\t';
}

// A text written bare where it reads back as itself, else quoted.
void AppendWord(std::string& out, std::string_view text) {
    if (IsBareWord(text))
        out += text;
    else
        AppendQuotedText(out, text);
}

// The owner as GetRelativeOwner gives it, escaped: "@" for the origin itself
// (an owner whose first label is "@" is escaped), relative inside the zone,
// absolute with one final dot outside it.
void AppendOwner(std::string& out, const CRR& record) {
    std::string_view relative;
    switch (PlaceOfOwner(record.ownerName, record.origin, relative)) {
    case OwnerPlace::Apex:
        out += '@';
        return;
    case OwnerPlace::Below:
        AppendEscapedOwnerName(out, relative);
        return;
    case OwnerPlace::Outside:
        break;
    }
    const std::size_t start = out.size();
    AppendEscapedOwnerName(out, record.ownerName);
    if (out.size() == start || out.back() != '.')
        out += '.';
}

// The serial line of the SOA block, by the date-based serial rule.
void AppendSerialLine(std::string& out, CRR& record, std::uint32_t loadedSerial) {
    const std::string today = platform::UtcDateDigits();
    const std::string loaded = std::to_string(loadedSerial);
    out += "\t\t\t\t";
    if (loaded.substr(0, 8) < today) {
        out += today;
        out += "01";
    } else {
        if (loadedSerial >= record.serial)
            record.serial = record.serial + 1u; // modulo 2^32
        AppendNumber(out, record.serial);
    }
    out += "\t; Serial number\n";
}

void AppendSoaNumber(std::string& out, std::int32_t number, const char* comment) {
    out += "\t\t\t\t";
    AppendNumber(out, number);
    out += comment;
}

void AppendField(std::string& out, std::string_view field) {
    out += field;
    out += '\t';
}

void AppendNumberField(std::string& out, std::int32_t number) {
    AppendNumber(out, number);
    out += '\t';
}

void AppendAddressField(std::string& out, const Address* address) {
    if (address != nullptr)
        AppendDotted(out, address->GetValue());
    out += '\t';
}

void AppendQuotedField(std::string& out, std::string_view text) {
    AppendQuotedText(out, text);
    out += '\t';
}

void AppendWordField(std::string& out, std::string_view text) {
    AppendWord(out, text);
    out += '\t';
}

} // namespace

int CRR::Write(std::string& out, std::string& previousOwner, std::uint32_t loadedSerial,
               std::int32_t defaultTtl, bool explicitTtls) {
    // Code 28 has no text form; a line with an empty type would not read back.
    if (recordType == kTypeSa)
        return 0;
    // The owner's width sets the tabs even where a repeated owner is left out.
    const std::size_t ownerStart = out.size();
    AppendOwner(out, *this);
    const std::size_t ownerWidth = out.size() - ownerStart;
    if (platform::EqualAsciiNoCase(ownerName, previousOwner))
        out.resize(ownerStart);
    previousOwner = ownerName;
    out += ownerWidth < 8 ? "\t\t" : "\t";

    const bool defaultApplies = ttl == 0 || ttl == defaultTtl;
    if (!defaultApplies)
        AppendNumber(out, ttl);
    else if (explicitTtls && (ttl != 0 || defaultTtl != 0))
        AppendNumber(out, ttl != 0 ? ttl : defaultTtl);

    out += '\t';
    const RecordClassInfo* recordClassInfo = FindRecordClass(recordClass);
    AppendField(out, recordClassInfo ? recordClassInfo->keyword : "");
    if (recordType == kTypeNsapPtr)
        recordType = kTypePtr;
    const RecordTypeInfo* type = FindRecordType(recordType);
    AppendField(out, type->keyword);

    switch (type->format) {
    case RecordFormat::Soa:
        AppendNameField(out, data1);
        AppendNameField(out, data2);
        out += "(\n";
        AppendSerialLine(out, *this, loadedSerial);
        AppendSoaNumber(out, refresh, "\t\t; Refresh\n");
        AppendSoaNumber(out, retry, "\t\t; Retry\n");
        AppendSoaNumber(out, expire, "\t\t; Expire\n");
        AppendSoaNumber(out, minimum, " )\t\t; Minimum\n");
        break;
    case RecordFormat::Address:
        AppendAddressField(out, address.get());
        break;
    case RecordFormat::Name:
        AppendNameField(out, data1);
        break;
    case RecordFormat::NumberName:
        AppendNumberField(out, preference);
        AppendNameField(out, data1);
        break;
    case RecordFormat::NumberTwoNames:
        AppendNumberField(out, preference);
        AppendNameField(out, data1);
        AppendNameField(out, data2);
        break;
    case RecordFormat::TwoNames:
        AppendNameField(out, data1);
        AppendNameField(out, data2);
        break;
    case RecordFormat::TwoTexts:
        if (recordType == kTypeHinfo) {
            AppendQuotedField(out, data1);
            AppendQuotedField(out, data2);
        } else {
            AppendWordField(out, data1);
            if (!data2.empty())
                AppendWord(out, data2);
            out += '\t';
        }
        break;
    case RecordFormat::QuotedText:
        AppendQuotedField(out, data1);
        break;
    case RecordFormat::Text:
        AppendWordField(out, data1);
        break;
    case RecordFormat::Wks:
        AppendAddressField(out, address.get());
        AppendField(out, data1);
        AppendField(out, data2);
        break;
    case RecordFormat::Number:
        AppendNumberField(out, preference);
        break;
    case RecordFormat::RestOfLine:
        AppendField(out, data1);
        break;
    case RecordFormat::None:
        break;
    }
    out += '\n';
    return 0;
}
