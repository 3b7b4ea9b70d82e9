#include "model/zone.h"

int CZone::Save() {
    return 1;
}
