#include "model/zone.h"

#include "platform/file_system.h"

CZone::~CZone() {
    DestroyElements(masters);
    DestroyElements(records);
}

int CZone::Compare(const TLnk* a, const TLnk* b) const {
    // std::string compares its bytes as unsigned values.
    const int order =
        static_cast<const CZone*>(a)->domain.compare(static_cast<const CZone*>(b)->domain);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CZone::Load(int sort) {
    if (fileName.empty() && kind == kZonePrimary)
        fileName = "db." + domain + ".txt";
    if (fileName.empty() && kind == kZoneSecondary)
        fileName = "db." + domain + ".bak";
    const int result = LoadFile(fileName, domain, std::string(), sort);
    unreadable = result < 0 && platform::FileExists(fileName);
    loaded = true;
    return result;
}
