// The "Domain to modify :" drop-down of the Hosts and Domain defaults pages:
// the primary forward zones, each entry naming its zone.
#pragma once

class CZone;

namespace ui {
class ComboBox;
}

// Fills `box` afresh from the model's zones and selects `chosen`'s entry, if
// it has one: entries made earlier may name zones that are gone.
void OfferDomains(ui::ComboBox& box, const CZone* chosen);
