// The parts of the record order that CRR::Compare and the sort on keys made
// from the records share, so that both answer alike.
#pragma once

#include "model/rr_types.h"
#include "platform/ascii.h"

#include <cstdint>
#include <string_view>

// The address of an in-addr.arpa owner in host order, taken as signed.
std::int32_t PointerKey(std::string_view ownerName);

// The order of the types at the apex: A with MB, after MX.
inline int ApexKey(std::int32_t recordType) {
    return recordType == kTypeA ? recordType + 3 : recordType;
}

inline std::string_view WithoutLeadingDot(std::string_view origin) {
    if (!origin.empty() && origin.front() == '.')
        origin.remove_prefix(1);
    return origin;
}

// Where an owner lies against its zone's name, letter case ignored: the apex,
// a name below it (written without the zone's name, which `relative` then
// holds), or outside it (written absolute).
enum class OwnerPlace { Apex, Below, Outside };
OwnerPlace PlaceOfOwner(std::string_view owner, std::string_view origin,
                        std::string_view& relative);
