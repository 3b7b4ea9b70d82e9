/*
 * Builds the tab-separated text of one record. FormatRecordLine writes the owner, TTL, class and
 * type columns, then AppendData adds the data that suits the record type. The caller carries
 * previousOwner from line to line, so that a run of records with one owner names it once.
 */
#include "pages/expert/record_line.h"

#include "model/record.h"
#include "platform/ascii.h"

namespace {

void AppendItems(std::string& line, std::initializer_list<const std::string*> items) {
    bool first = true;
    for (const std::string* item : items) {
        if (!first)
            line += '\t';
        // An empty item still keeps its column: "" and "x" give a tab followed by "x".
        line += *item;
        first = false;
    }
}

void AppendData(std::string& line, const CRR& record) {
    // Made before the switch because AppendItems takes pointers, which need strings that outlive
    // the call.
    const std::string address = record.address ? record.address->GetText() : std::string();
    const std::string preference = std::to_string(record.preference);
    switch (record.recordType) {
    case kTypeSoa:
    case kTypeHinfo:
    case kTypeMinfo:
    case kTypeRp:
    case kTypeIsdn:
        // For an SOA record this leaves out the serial and the timers.
        AppendItems(line, {&record.data1, &record.data2});
        break;
    case kTypeA:
        line += address;
        break;
    case kTypeWks:
        AppendItems(line, {&address, &record.data1, &record.data2});
        break;
    case kTypeMx:
    case kTypeAfsdb:
    case kTypeRt:
        AppendItems(line, {&preference, &record.data1});
        break;
    case kTypePx:
        AppendItems(line, {&preference, &record.data1, &record.data2});
        break;
    case kTypeMd:
    case kTypeMf:
    case kTypeNull:
    case kTypeUnspec:
    case kTypeSa:
    case kTypeLoc:
        // These types leave the data column empty, while a type not listed at all falls to the
        // default and shows data1.
        break;
    default:
        line += record.data1;
        break;
    }
}

} // namespace

std::string FormatRecordLine(const CRR& record, std::int32_t defaultTtl,
                             std::string& previousOwner) {
    std::string line;
    // Compares the stored owner names, though the relative name is what is shown.
    if (!platform::EqualAsciiNoCase(record.ownerName, previousOwner)) {
        line = record.GetRelativeOwner();
        previousOwner = record.ownerName;
    }
    // Tabs are added even after an empty column, so the later ones stay in place. A repeated owner
    // with the default TTL starts with two tabs.
    line += '\t';
    if (record.ttl != 0 && record.ttl != defaultTtl)
        line += std::to_string(record.ttl);
    line += '\t';
    line += record.GetClassName();
    line += '\t';
    line += record.GetTypeName();
    line += '\t';
    AppendData(line, record);
    return line;
}
