/*
 * Checks a zone in memory and answers a list of findings, without changing the zone. One pass over
 * the records reports problems of single records and tallies CNAME and other records by owner; a
 * missing SOA or NS and the CNAME conflicts can be told only after it. Lines the reader kept or
 * left out follow as findings of their own. The zone must be loaded first: with no records it is
 * reported as lacking both SOA and NS.
 */
#include "model/zone_check.h"

#include "model/rr_types.h"
#include "model/text_reader.h"
#include "platform/ascii.h"

#include <algorithm>
#include <map>

namespace {

// Types this system keeps that a server of today refuses in a zone file.
bool RefusedByServer(int type) {
    constexpr int kRefused[] = {kTypeMd,  kTypeMf,  kTypeNull,  kTypeUinfo,
                                kTypeUid, kTypeGid, kTypeUnspec};
    return std::find(std::begin(kRefused), std::end(kRefused), type) != std::end(kRefused);
}

bool InsideZone(const std::string& owner, const std::string& apex) {
    if (apex.empty() || owner == apex)
        return true;
    return owner.size() > apex.size() &&
           owner.compare(owner.size() - apex.size(), apex.size(), apex) == 0 &&
           owner[owner.size() - apex.size() - 1] == '.';
}

struct OwnerTypes {
    std::string owner; // as the first record wrote it
    int cnames = 0;
    int others = 0;
};

const CRR* FirstSoa(const CZone& zone) {
    for (int i = 0; i < zone.records.GetCount(); ++i) {
        const CRR* record = ElementAt<CRR>(zone.records, i);
        if (record->recordType == kTypeSoa)
            return record;
    }
    return nullptr;
}

// A server takes a second SOA that says what the first does for the same
// record, and refuses one that says something else.
bool SameAsFirstSoa(const CZone& zone, const KeptLine& line) {
    const CRR* first = FirstSoa(zone);
    const std::unique_ptr<TextReader> reader = TextReader::FromText(line.text);
    // The line's text is parsed again as a record, and its relative names need the origin it was
    // read under.
    reader->origin = line.origin;
    // Parse is entered with the first word already in the reader's token. Without a first SOA, or
    // when the line does not parse, the answer is "not the same".
    if (first == nullptr || !reader->ReadWord())
        return false;
    CRR second;
    second.origin = first->origin;
    if (second.Parse(*reader) != 0 || second.recordType != kTypeSoa)
        return false;
    return platform::EqualAsciiNoCase(second.data1, first->data1) &&
           platform::EqualAsciiNoCase(second.data2, first->data2) &&
           second.serial == first->serial && second.refresh == first->refresh &&
           second.retry == first->retry && second.expire == first->expire &&
           second.minimum == first->minimum;
}

} // namespace

std::vector<ZoneFinding> CheckZone(const CZone& zone) {
    std::vector<ZoneFinding> findings;
    const auto find = [&](ZoneProblem problem, const std::string& subject) {
        findings.push_back({problem, subject, std::string(), zone.fileName, 0, false});
    };
    const std::string apex =
        zone.domain == "." ? std::string() : platform::LowerAsciiText(zone.domain);
    bool soa = false;
    bool ns = false;
    std::map<std::string, OwnerTypes> owners;
    for (int i = 0; i < zone.records.GetCount(); ++i) {
        const CRR& record = *ElementAt<CRR>(zone.records, i);
        // Names that differ only in case are one owner, so the lower-cased form is the key and the
        // written spelling goes into the findings.
        const std::string owner = platform::LowerAsciiText(record.ownerName);
        if (!InsideZone(owner, apex)) {
            find(ZoneProblem::OutsideZone, record.ownerName);
            // A record outside the zone counts neither as its SOA or NS nor toward the CNAME
            // tallies.
            continue;
        }
        soa = soa || (owner == apex && record.recordType == kTypeSoa);
        ns = ns || (owner == apex && record.recordType == kTypeNs);
        if (RefusedByServer(record.recordType))
            find(ZoneProblem::TypeServerRefuses,
                 record.ownerName + " " + platform::UpperAsciiText(record.GetTypeName()));
        OwnerTypes& types = owners[owner];
        if (types.owner.empty())
            types.owner = record.ownerName;
        if (record.recordType == kTypeCname)
            ++types.cnames;
        else
            ++types.others;
    }
    const std::string top = zone.domain == "." ? "." : zone.domain;
    if (!soa)
        find(ZoneProblem::NoSoa, top);
    if (!ns)
        find(ZoneProblem::NoApexNs, top);
    for (const auto& [key, types] : owners) {
        // Both findings can apply: two CNAME records and one A record at an owner give TwoCnames
        // and CnameAndOtherData.
        if (types.cnames > 1)
            find(ZoneProblem::TwoCnames, types.owner);
        if (types.cnames > 0 && types.others > 0)
            find(ZoneProblem::CnameAndOtherData, types.owner);
    }
    for (const KeptLine& line : zone.keptLines)
        findings.push_back(
            {line.reason, std::string(), line.detail, line.fileName, line.lineNumber, true});
    for (const KeptLine& line : zone.leftOutLines) {
        // Only a second SOA at the apex is parsed and compared; one that differs becomes
        // DifferentSecondSoa, and other lines keep their reason.
        const ZoneProblem problem =
            line.reason == ZoneProblem::SecondSoaAtApex && !SameAsFirstSoa(zone, line)
                ? ZoneProblem::DifferentSecondSoa
                : line.reason;
        findings.push_back(
            {problem, std::string(), line.detail, line.fileName, line.lineNumber, false, true});
    }
    return findings;
}

bool HasWeight(const std::vector<ZoneFinding>& findings, ProblemWeight weight) {
    return std::any_of(findings.begin(), findings.end(),
                       [weight](const ZoneFinding& f) { return WeightOf(f.problem) == weight; });
}
