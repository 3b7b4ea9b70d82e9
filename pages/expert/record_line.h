// The line of a record in the Resource Records page's list: owner, TTL, class,
// type and data, separated by tabs.
#pragma once

#include <cstdint>
#include <string>

class CRR;

// The owner column stays empty when the owner equals `previousOwner` without
// regard to case; `previousOwner` then becomes the record's owner. A TTL equal
// to `defaultTtl` is not shown.
std::string FormatRecordLine(const CRR& record, std::int32_t defaultTtl,
                             std::string& previousOwner);
