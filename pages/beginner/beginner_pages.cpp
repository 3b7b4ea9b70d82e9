/*
 * Builds the three beginner pages and hands each to the sheet as its owner, in the order domains,
 * hosts, defaults.
 */
#include "pages/beginner/beg_default.h"
#include "pages/beginner/beg_domain.h"
#include "pages/beginner/beg_hosts.h"
#include "panel/my_prop_sheet.h"
#include "panel/page_builders.h"

#include <memory>

void AddBeginnerPages(MyPropSheet& sheet) {
    sheet.addPage(std::make_unique<BEGDomain>());
    sheet.addPage(std::make_unique<BEGHosts>());
    sheet.addPage(std::make_unique<BEGDefault>());
}
