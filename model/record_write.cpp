// Writing one record as a zone-file line.
#include "model/record.h"
#include "model/text_format.h"
#include "platform/clock.h"

namespace {

// A name in record data, absolute with one final dot, and its tab.
void AppendNameField(std::string& out, const std::string& name) {
    if (!name.empty())
        AppendEscapedName(out, name);
    if (name.empty() || out.back() != '.')
        out += '.';
    out += '\t';
}

// A text written bare where it reads back as itself, else quoted.
std::string WordText(const std::string& text) {
    return IsBareWord(text) ? text : QuoteText(text);
}

std::string OwnerText(const CRR& record) {
    const std::string relative = record.GetRelativeOwner();
    // "@" is the origin itself; an owner whose first label is "@" is escaped.
    if (relative == "@" && CompareNoCase(record.ownerName, MakeAbsolute("@", record.origin)) == 0)
        return relative;
    if (relative.size() <= record.ownerName.size())
        return EscapeOwnerName(relative);
    // Outside the zone: absolute, with one final dot.
    std::string absolute = EscapeOwnerName(record.ownerName);
    if (absolute.empty() || absolute.back() != '.')
        absolute += '.';
    return absolute;
}

// The serial line of the SOA block, by the date-based serial rule.
std::string SerialLine(CRR& record, std::uint32_t loadedSerial) {
    const std::string today = platform::UtcDateDigits();
    const std::string loaded = std::to_string(loadedSerial);
    if (loaded.substr(0, 8) < today)
        return "\t\t\t\t" + today + "01\t; Serial number\n";
    if (loadedSerial >= record.serial)
        record.serial = record.serial + 1u; // modulo 2^32
    return "\t\t\t\t" + std::to_string(record.serial) + "\t; Serial number\n";
}

void AppendField(std::string& line, const std::string& field) {
    line += field;
    line += '\t';
}

} // namespace

int CRR::Write(std::string& out, std::string& previousOwner, std::uint32_t loadedSerial,
               std::int32_t defaultTtl, bool explicitTtls) {
    // Code 28 has no text form; a line with an empty type would not read back.
    if (recordType == kTypeSa)
        return 0;
    const std::string owner = OwnerText(*this);
    if (CompareNoCase(ownerName, previousOwner) != 0)
        out += owner;
    previousOwner = ownerName;
    out += owner.size() < 8 ? "\t\t" : "\t";

    const bool defaultApplies = ttl == 0 || ttl == defaultTtl;
    if (!defaultApplies)
        out += std::to_string(ttl);
    else if (explicitTtls && (ttl != 0 || defaultTtl != 0))
        out += std::to_string(ttl != 0 ? ttl : defaultTtl);

    out += '\t';
    AppendField(out, GetClassName());
    if (recordType == kTypeNsapPtr)
        recordType = kTypePtr;
    AppendField(out, GetTypeName());

    const std::string addressText = address ? DottedForm(address->GetValue()) : std::string();
    switch (FindRecordType(recordType)->format) {
    case RecordFormat::Soa:
        AppendNameField(out, data1);
        AppendNameField(out, data2);
        out += "(\n" + SerialLine(*this, loadedSerial);
        out += "\t\t\t\t" + std::to_string(refresh) + "\t\t; Refresh\n";
        out += "\t\t\t\t" + std::to_string(retry) + "\t\t; Retry\n";
        out += "\t\t\t\t" + std::to_string(expire) + "\t\t; Expire\n";
        out += "\t\t\t\t" + std::to_string(minimum) + " )\t\t; Minimum\n";
        break;
    case RecordFormat::Address:
        AppendField(out, addressText);
        break;
    case RecordFormat::Name:
        AppendNameField(out, data1);
        break;
    case RecordFormat::NumberName:
        AppendField(out, std::to_string(preference));
        AppendNameField(out, data1);
        break;
    case RecordFormat::NumberTwoNames:
        AppendField(out, std::to_string(preference));
        AppendNameField(out, data1);
        AppendNameField(out, data2);
        break;
    case RecordFormat::TwoNames:
        AppendNameField(out, data1);
        AppendNameField(out, data2);
        break;
    case RecordFormat::TwoTexts:
        if (recordType == kTypeHinfo) {
            AppendField(out, QuoteText(data1));
            AppendField(out, QuoteText(data2));
        } else {
            AppendField(out, WordText(data1));
            AppendField(out, data2.empty() ? std::string() : WordText(data2));
        }
        break;
    case RecordFormat::QuotedText:
        AppendField(out, QuoteText(data1));
        break;
    case RecordFormat::Text:
        AppendField(out, WordText(data1));
        break;
    case RecordFormat::Wks:
        AppendField(out, addressText);
        AppendField(out, data1);
        AppendField(out, data2);
        break;
    case RecordFormat::Number:
        AppendField(out, std::to_string(preference));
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
