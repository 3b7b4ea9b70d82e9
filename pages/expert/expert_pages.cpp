#include "pages/expert/adv_rr.h"
#include "panel/my_prop_sheet.h"
#include "panel/page_builders.h"

void AddExpertPages(MyPropSheet& sheet) {
    sheet.addPage(std::make_unique<ADV_rr>());
}
