/*
 * Creates the five expert pages and passes ownership of each to the sheet. The boot file must be
 * loaded first, since ADV_Security's constructor dereferences g_pBootFile.
 */
#include "pages/expert/adv_options.h"
#include "pages/expert/adv_primary.h"
#include "pages/expert/adv_rr.h"
#include "pages/expert/adv_secondary.h"
#include "pages/expert/adv_security.h"
#include "panel/my_prop_sheet.h"
#include "panel/page_builders.h"

void AddExpertPages(MyPropSheet& sheet) {
    sheet.addPage(std::make_unique<ADV_Options>());
    sheet.addPage(std::make_unique<ADV_Primary>());
    sheet.addPage(std::make_unique<ADV_rr>());
    sheet.addPage(std::make_unique<ADV_Secondary>());
    sheet.addPage(std::make_unique<ADV_Security>());
}
