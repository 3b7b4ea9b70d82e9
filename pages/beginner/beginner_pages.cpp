#include "panel/my_prop_sheet.h"
#include "panel/page_builders.h"

void AddBeginnerPages(MyPropSheet& /*sheet*/) {}
