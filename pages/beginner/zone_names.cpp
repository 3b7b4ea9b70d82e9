/*
 * Answers questions about zones and their names without changing the model.
 */
#include "pages/beginner/zone_names.h"

#include "model/boot_file.h"
#include "platform/ascii.h"

bool IsForwardPrimary(const CZone& zone) {
    return zone.kind == kZonePrimary &&
           platform::LowerAsciiText(zone.domain).find("in-addr.arpa") == std::string::npos;
}

// The order of the tests matters: the zone's fields are read only after its pointer was found in
// the model, so a pointer to a destroyed zone is not followed.
bool StillChosen(const CBootFile& model, const CZone* zone, const std::string& domain, int kind) {
    return zone != nullptr && model.zones.IndexOf(zone) >= 0 && zone->domain == domain &&
           zone->kind == kind;
}

std::string RelativeName(const std::string& name, const std::string& origin) {
    // The extra one is the dot: for mail.example.com in example.com, 16 - 12 leaves 4 characters.
    // The ending is not compared with `origin`.
    const std::size_t cut = origin.size() + 1;
    return name.size() > cut ? name.substr(0, name.size() - cut) : std::string();
}

bool NamesFileInDatabaseDirectory(const std::string& domain) {
    return !domain.empty() && domain.front() != '.' &&
           domain.find_first_of("/\\") == std::string::npos;
}

std::string AliasOwnerName(const std::string& name, const std::string& origin) {
    std::string label = name;
    if (!label.empty() && label.back() == '.')
        label.pop_back();
    return label + "." + origin;
}

std::string CurrentNameOwner(const CZone& zone, const std::string& owner) {
    std::string holder;
    for (int i = 0; i < zone.records.GetCount(); ++i) {
        const CRR* record = ElementAt<CRR>(zone.records, i);
        if (!platform::EqualAsciiNoCase(record->ownerName, owner))
            continue;
        if (record->recordType == kTypeCname)
            return record->data1;
        // The scan goes on after a match, because a CNAME record further down takes precedence.
        holder = record->ownerName;
    }
    return holder;
}
