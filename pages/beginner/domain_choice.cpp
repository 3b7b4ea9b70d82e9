/*
 * Rebuilds a drop-down from the model's zones, with each line carrying a pointer to its zone.
 */
#include "pages/beginner/domain_choice.h"

#include "model/boot_file.h"
#include "model/zone.h"
#include "pages/beginner/zone_names.h"
#include "panel/invocation_state.h"
#include "ui/combo_box.h"

void OfferDomains(ui::ComboBox& box, const CZone* chosen) {
    box.resetContent();
    std::vector<ui::ItemLine> lines;
    for (int i = 0; i < g_pBootFile->zones.GetCount(); ++i) {
        CZone* zone = ElementAt<CZone>(g_pBootFile->zones, i);
        if (IsForwardPrimary(*zone))
            lines.push_back(
                {QString::fromStdString(zone->domain), reinterpret_cast<quintptr>(zone)});
    }
    box.addStrings(std::move(lines));
    // Zones left out above make an entry's index differ from its zone's index in the model, so the
    // match is made by pointer. A null `chosen` selects nothing.
    for (int entry = 0; chosen != nullptr && entry < box.count(); ++entry) {
        if (box.itemPointer<CZone>(entry) == chosen)
            box.setCurrentSelection(entry);
    }
}
