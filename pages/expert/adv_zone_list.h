// The lists of zones of one kind on the primary and secondary zones pages:
// each line tied to its zone, and a check that the lines still show the zones
// of the model, since a save may have destroyed some.
#pragma once

#include "model/tlist.h"
#include "ui/list_box.h"

class CZone;

using ZoneLineText = QString (*)(const CZone& zone);

// One line per zone of `kind`, in model order.
void FillZoneList(ui::ListBox& list, const TList& zones, int kind, ZoneLineText line);

// Whether every line is tied to a zone that is still in `zones` and shows it
// as `line` does, and every zone of `kind` has its line. Only zones found in
// the model are looked at.
bool ZoneListInStep(const ui::ListBox& list, const TList& zones, int kind, ZoneLineText line);

// The line tied to `zone`, or -1.
int LineOfZone(const ui::ListBox& list, const CZone* zone);
