// Whether a page is the one in front of its sheet: only that page may use the
// references it holds into the model, which the others may have changed.
#pragma once

#include "ui/property_page.h"
#include "ui/property_sheet.h"

inline bool IsActivePage(const ui::PropertyPage& page) {
    return page.sheet() != nullptr && page.sheet()->activePage() == &page;
}
