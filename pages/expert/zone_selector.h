// The zone selector of the Resource Records page: a sorted drop-down list that
// tells the page when its list is about to open, so that the page fills it
// with the zones as they are then.
#pragma once

#include "ui/combo_box.h"

class CZone;

class ZoneSelector : public ui::ComboBox {
    Q_OBJECT

public:
    explicit ZoneSelector(QWidget* parent = nullptr);

    void showPopup() override;
    CZone* zoneAt(int index) const;

signals:
    void listOpening();
};
