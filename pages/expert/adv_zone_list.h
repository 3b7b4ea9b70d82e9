// The lists of zones of one kind on the primary and secondary zones pages:
// each line tied to its zone, and a check that the lines still show the zones
// of the model, since a save may have destroyed some.
#pragma once

#include "model/tlist.h"
#include "ui/list_box.h"

#include <QWidget>
#include <utility>
#include <vector>

class CZone;
class QLabel;

using ZoneLineText = QString (*)(const CZone& zone);

// One line per zone of `kind`, in model order.
void FillZoneList(ui::ListBox& list, const TList& zones, int kind, ZoneLineText line);

// Whether every line is tied to a zone that is still in `zones` and shows it
// as `line` does, and every zone of `kind` has its line. Only zones found in
// the model are looked at.
bool ZoneListInStep(const ui::ListBox& list, const TList& zones, int kind, ZoneLineText line);

// The line tied to `zone`, or -1.
int LineOfZone(const ui::ListBox& list, const CZone* zone);

// The title over an edit field, which names the field for screen readers.
QLabel* FieldHeader(const char* text, QWidget* field, QWidget* parent);

// Column titles over a zone list, each where its column of the lines starts.
// It is laid out above the list, beginning where the list begins.
class ZoneListHeaders : public QWidget {
public:
    // Each title with the tab column it stands over (0 for the first).
    ZoneListHeaders(const ui::ListBox* list, const std::vector<std::pair<int, QString>>& titles,
                    QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const ui::ListBox* list_;
    std::vector<std::pair<int, QLabel*>> labels_;
};
