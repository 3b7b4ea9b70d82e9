#include "model/zone.h"

int CZone::LoadFile(const std::string&, const std::string&, const std::string&, int) {
    soaSeen = false;
    return -1;
}
