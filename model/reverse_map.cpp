/*
 * Builds PTR records from A records in three phases that share two containers. SetAside takes
 * existing reverse zones out of the model into setAside_, Collect queues pointers in pending_, and
 * Build sorts that queue, fills one zone after another and moves each back into the model. Every
 * SetAside and Collect call has to come before Build: a zone not yet set aside would not be found
 * by name, and a second zone of that name would be made.
 */
#include "model/reverse_map.h"

#include "model/address.h"
#include "model/record.h"
#include "platform/ascii.h"

#include <algorithm>
#include <arpa/inet.h>
#include <memory>

namespace {

constexpr const char* kInAddrArpa = "in-addr.arpa";

int LabelsToDrop(std::uint32_t hostOrder, int reverseClassC) {
    if (reverseClassC == 1)
        return 1;
    const std::uint32_t firstOctet = hostOrder >> 24;
    if (firstOctet >= 192 && firstOctet <= 223)
        return 1;
    if (firstOctet >= 128 && firstOctet <= 191)
        return 2;
    return 3;
}

// The first `count` octets of an address, last first, under in-addr.arpa:
// 4 of 192.168.1.5 give 5.1.168.192.in-addr.arpa, 3 give 1.168.192.in-addr.arpa.
std::string ReversedOctets(std::uint32_t networkOrderValue, int count) {
    const std::uint32_t hostOrder = ntohl(networkOrderValue);
    // Four octets of three digits, each with its dot, need 16 characters.
    char text[32];
    char* end = text;
    for (int octet = count - 1; octet >= 0; --octet) {
        const unsigned value = (hostOrder >> (24 - 8 * octet)) & 0xFFu;
        if (value >= 100)
            *end++ = static_cast<char>('0' + value / 100);
        // Tests the whole value, not the tens digit, so that 105 keeps its middle zero.
        if (value >= 10)
            *end++ = static_cast<char>('0' + value / 10 % 10);
        *end++ = static_cast<char>('0' + value % 10);
        *end++ = '.';
    }
    std::string name(text, end);
    return name += kInAddrArpa;
}

// Which reverse zone an address falls in: its kept octets and how many.
std::uint64_t ZoneKey(std::uint32_t hostOrder, int reverseClassC) {
    const int dropped = LabelsToDrop(hostOrder, reverseClassC);
    return (static_cast<std::uint64_t>(dropped) << 32) | (hostOrder >> (8 * dropped));
}

// The key of 0.0.127.in-addr.arpa: three octets kept, 127.0.0.
constexpr std::uint64_t kLoopbackZoneKey = (std::uint64_t{1} << 32) | 0x7F0000u;

// The caller owns the result until Attach puts it in a list. The unique_ptr frees the record if
// one of the string assignments throws.
CRR* NewRecord(const CZone& zone, int type, std::string owner) {
    auto record = std::make_unique<CRR>();
    record->origin = zone.domain;
    record->ownerName = std::move(owner);
    record->recordType = type;
    return record.release();
}

} // namespace

bool EndsWithInAddrArpa(const std::string& name) {
    return platform::EndsWithAsciiNoCase(name, kInAddrArpa);
}

bool IsLoopbackZoneName(const std::string& name) {
    return platform::EqualAsciiNoCase(name, kLoopbackZoneName);
}

std::string PointerName(std::uint32_t networkOrderValue) {
    return ReversedOctets(networkOrderValue, 4);
}

std::string ReverseZoneName(std::uint32_t networkOrderValue, int reverseClassC) {
    return ReversedOctets(networkOrderValue,
                          4 - LabelsToDrop(ntohl(networkOrderValue), reverseClassC));
}

void AddApexRecords(CZone& zone, const std::string& hostName, const std::string& mailbox) {
    CRR* soa = NewRecord(zone, kTypeSoa, zone.domain);
    soa->data1 = hostName;
    soa->data2 = mailbox;
    // SOA times are in seconds: three hours, one hour, eight days and one day.
    soa->refresh = 10800;
    soa->retry = 3600;
    soa->expire = 691200;
    soa->minimum = 86400;
    soa->Attach(&zone.records, 1);
    CRR* ns = NewRecord(zone, kTypeNs, zone.domain);
    ns->data1 = hostName;
    ns->Attach(&zone.records, 1);
}

CReverseMap::CReverseMap(CBootFile& model, std::string hostName, std::string mailbox)
    : model_(model), hostName_(std::move(hostName)), mailbox_(std::move(mailbox)) {}

CReverseMap::~CReverseMap() {
    DestroyElements(setAside_);
}

// After true the caller must not rely on the zone staying alive, since Build destroys it when no
// address falls in it. After false it is still in its list, though its records may have been
// reloaded.
bool CReverseMap::SetAside(CZone* zone) {
    if (zone->kind != kZonePrimary || IsLoopbackZoneName(zone->domain) ||
        !EndsWithInAddrArpa(zone->domain))
        return false;
    // Read again from the file, not added to what is in memory: a zone built
    // by an earlier save of the same sheet already holds its records.
    DestroyElements(zone->records);
    zone->keptLines.clear();
    zone->Load(0);
    // A file the save leaves as it is keeps its pointers too: the zone stays
    // an ordinary one.
    if (!zone->WhyFileIsLeft().empty()) {
        zone->records.Sort();
        return false;
    }
    zone->Detach();
    // Counted before the pointers are removed, so new SOA and NS records are made only when the
    // load gave no records at all.
    if (zone->records.GetCount() == 0)
        AddApexRecords(*zone, hostName_, mailbox_);
    // Build makes the pointers anew; records of other types, such as SOA, NS and CNAME, survive.
    DestroyElementsIf(zone->records, [](const TLnk& record) {
        return static_cast<const CRR&>(record).recordType == kTypePtr;
    });
    zone->records.Sort();
    zone->Attach(&setAside_, 1);
    return true;
}

void CReverseMap::Collect(CZone& zone) {
    if (!zone.loaded)
        zone.Load();
    const std::uint32_t loopback = htonl(0x7F000001u);
    for (int i = 0; i < zone.records.GetCount(); ++i) {
        const CRR* record = ElementAt<CRR>(zone.records, i);
        if (record->recordType != kTypeA || !record->address)
            continue;
        const std::uint32_t value = record->address->GetValue();
        // A loopback host lies in the writer's own loopback zone.
        if (value == loopback || ZoneKey(ntohl(value), model_.reverseClassC) == kLoopbackZoneKey)
            continue;
        // Host order serves sorting and zone keys, network order the name functions. Equal
        // addresses are not merged: two hosts on one address get two pointers.
        pending_.push_back({ntohl(value), value, record->ownerName});
    }
}

void CReverseMap::Build(const std::function<void(CZone&)>& finish) {
    setAside_.Sort();
    // By address, and in the order collected where addresses are equal: the
    // pointers themselves stay where they are.
    std::vector<std::pair<std::uint32_t, std::size_t>> order;
    order.reserve(pending_.size());
    for (std::size_t i = 0; i < pending_.size(); ++i)
        order.emplace_back(pending_[i].address, i);
    // Sorting brings all addresses of a zone together. Build depends on it: a finished zone has
    // left setAside_, so an address of that zone turning up later would start a duplicate.
    std::sort(order.begin(), order.end());
    CZone* building = nullptr;
    std::uint64_t buildingKey = 0;
    for (const auto& [address, index] : order) {
        PendingPointer& pointer = pending_[index];
        // The zone's name follows from its key alone: only a new key can
        // mean another zone.
        const std::uint64_t key = ZoneKey(pointer.address, model_.reverseClassC);
        if (building == nullptr || key != buildingKey) {
            const std::string name = ReverseZoneName(pointer.networkValue, model_.reverseClassC);
            buildingKey = key;
            if (building == nullptr || !platform::EqualAsciiNoCase(building->domain, name)) {
                // Looked up before the previous zone is finished; that zone is complete here,
                // because the sorted addresses have moved past it.
                CZone* found = FindSetAside(name);
                if (building != nullptr && building != found)
                    Finish(building, finish);
                building = found != nullptr ? found : NewReverseZone(name);
            }
        }
        CRR* ptr = NewRecord(*building, kTypePtr, PointerName(pointer.networkValue));
        // Moving the target empties the queued entry, which is not read again before the queue is
        // cleared.
        ptr->data1 = std::move(pointer.target);
        ptr->Attach(&building->records, 1);
    }
    pending_.clear();
    // The last zone has no following key to trigger its Finish.
    if (building != nullptr)
        Finish(building, finish);
    // Zones still here received no pointer; they are dropped without reaching `finish`.
    DestroyElements(setAside_);
}

CZone* CReverseMap::FindSetAside(const std::string& name) const {
    for (int i = 0; i < setAside_.GetCount(); ++i) {
        CZone* zone = ElementAt<CZone>(setAside_, i);
        if (platform::EqualAsciiNoCase(zone->domain, name))
            return zone;
    }
    return nullptr;
}

// The new zone joins setAside_ at once, so it has an owner while it is filled and Finish can treat
// it like one read from a file.
CZone* CReverseMap::NewReverseZone(const std::string& name) {
    auto zone = std::make_unique<CZone>();
    zone->kind = kZonePrimary;
    zone->domain = name;
    zone->fileName = name + ".db";
    zone->loaded = true;
    AddApexRecords(*zone, hostName_, mailbox_);
    CZone* created = zone.release();
    created->Attach(&setAside_, 1);
    return created;
}

// The zone is back in the model before the callback runs, so the callback sees it in its final
// place.
void CReverseMap::Finish(CZone* zone, const std::function<void(CZone&)>& finish) {
    zone->Detach();
    zone->Attach(&model_.zones, 1);
    finish(*zone);
}
