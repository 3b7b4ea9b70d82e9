/*
 * Announces that its list is opening and reads zones back from the item data.
 */
#include "pages/expert/zone_selector.h"

ZoneSelector::ZoneSelector(QWidget* parent)
    : ui::ComboBox(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted, parent) {}

void ZoneSelector::showPopup() {
    // Sent before the base call, so that a directly connected slot can fill the list first.
    emit listOpening();
    ui::ComboBox::showPopup();
}

CZone* ZoneSelector::zoneAt(int index) const {
    return reinterpret_cast<CZone*>(itemData(index));
}
