/*
 * Gives a zone its default file name, loads its records through LoadFile and decides when its file
 * must not be written back. Load leaves its outcome in loaded and unreadable; WhyFileIsLeft
 * answers the first reason that holds, in the order shared file, incomplete SOA, read-only.
 */
#include "model/zone.h"

#include "platform/ascii.h"
#include "platform/file_system.h"

#include <sys/stat.h>

bool CZone::InternetClass() const {
    return zoneClass.empty() || platform::EqualAsciiNoCase(zoneClass, "in");
}

std::string CZone::WhyFileIsLeft() const {
    if (!fileSharedWith.empty())
        return "its file \"" + fileName + "\" is also the file of the zone " + fileSharedWith +
               "; the file is left as it is.";
    if (soaNotReadWhole)
        return "its SOA record in \"" + fileName +
               "\" was not read whole; the file is left as it is.";
    if (FileIsReadOnly())
        return "its file \"" + fileName + "\" is read-only; the file is left as it is.";
    return std::string();
}

bool CZone::FileIsReadOnly() const {
    // No write bit: the user made it read-only, whoever saves.
    struct stat status {};
    // A missing file answers false, and so does anything but a regular file; mode 0444 answers
    // true, 0644 false.
    return !fileName.empty() && ::stat(fileName.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & 0222) == 0;
}

CZone::~CZone() {
    // TList frees only its array, so the elements must go before the member lists do.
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
    // Read as another zone's file, its records would be that zone's.
    if (fileReadByOther) {
        loaded = true;
        return 0;
    }
    const int result = LoadFile(fileName, domain, std::string(), sort);
    // A negative result alone could also mean that there is no such file.
    unreadable = result < 0 && platform::FileExists(fileName);
    loaded = true;
    return result;
}
