#include "pages/expert/adv_zone_list.h"

#include "model/zone.h"

void FillZoneList(ui::ListBox& list, const TList& zones, int kind, ZoneLineText line) {
    list.resetContent();
    for (int i = 0; i < zones.GetCount(); ++i) {
        CZone* zone = ElementAt<CZone>(zones, i);
        if (zone->kind == kind)
            list.setItemPointer(list.addString(line(*zone)), zone);
    }
}

bool ZoneListInStep(const ui::ListBox& list, const TList& zones, int kind, ZoneLineText line) {
    int ofKind = 0;
    for (int i = 0; i < zones.GetCount(); ++i)
        ofKind += ElementAt<CZone>(zones, i)->kind == kind ? 1 : 0;
    if (ofKind != list.count())
        return false;
    for (int i = 0; i < list.count(); ++i) {
        const CZone* zone = list.itemPointer<CZone>(i);
        if (zones.IndexOf(zone) < 0 || zone->kind != kind || line(*zone) != list.text(i))
            return false;
    }
    return true;
}

int LineOfZone(const ui::ListBox& list, const CZone* zone) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.itemPointer<CZone>(i) == zone)
            return i;
    }
    return -1;
}
