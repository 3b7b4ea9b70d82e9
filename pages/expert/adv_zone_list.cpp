/*
 * Ties the lines of a list box to the zones of one kind and tells later whether the two still
 * agree. FillZoneList stores each zone's pointer with its line, and the other list functions work
 * from those pointers, which do not own the zones. ZoneListHeaders places its titles by the list's
 * own tab stops.
 */
#include "pages/expert/adv_zone_list.h"

#include "model/zone.h"

#include <QLabel>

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
    // Equal counts do not settle it: after one zone is destroyed and another added both may still
    // be 2, so each line is checked below as well.
    if (ofKind != list.count())
        return false;
    for (int i = 0; i < list.count(); ++i) {
        const CZone* zone = list.itemPointer<CZone>(i);
        // IndexOf must stay first: the pointer may belong to a destroyed zone, and the short
        // circuit then keeps the kind and text from being read.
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

QLabel* FieldHeader(const char* text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setBuddy(field);
    return label;
}

ZoneListHeaders::ZoneListHeaders(const ui::ListBox* list,
                                 const std::vector<std::pair<int, QString>>& titles,
                                 QWidget* parent)
    : QWidget(parent), list_(list) {
    for (const auto& [column, title] : titles)
        labels_.emplace_back(column, new QLabel(title, this));
}

QSize ZoneListHeaders::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const auto& [column, label] : labels_) {
        // A title 40 pixels wide over a column at 120 needs 160.
        width = std::max(width, list_->tabStopPixels(column) + label->sizeHint().width());
        height = std::max(height, label->sizeHint().height());
    }
    return {width, height};
}

// The lines' text starts two pixels into the list's viewport.
void ZoneListHeaders::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int start = list_->viewport()->geometry().left() + 2;
    for (const auto& [column, label] : labels_) {
        label->move(start + list_->tabStopPixels(column), 0);
        label->resize(label->sizeHint());
    }
}
