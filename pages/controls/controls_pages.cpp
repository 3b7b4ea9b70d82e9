/*
 * Builds the five controls pages, links the status page's timer to three of them and passes them
 * all to the sheet, status first and admin last.
 */
#include "pages/controls/ctrl_admin.h"
#include "pages/controls/ctrl_data.h"
#include "pages/controls/ctrl_debug.h"
#include "pages/controls/ctrl_stats.h"
#include "pages/controls/ctrl_status.h"
#include "panel/my_prop_sheet.h"
#include "panel/page_builders.h"

void AddControlsPages(MyPropSheet& sheet) {
    // These four are held in locals because connecting needs their addresses. Moving a unique_ptr
    // into the sheet leaves the page object where it is, so the connections stay valid.
    auto status = std::make_unique<CTRLStatus>();
    auto data = std::make_unique<CTRLData>();
    auto debug = std::make_unique<CTRLDebug>();
    auto stats = std::make_unique<CTRLStats>();
    // The status page's timer stands for the repaints that show the other
    // pages' service state afresh.
    QObject::connect(status.get(), &CTRLStatus::timerTicked, data.get(), &CTRLData::OnStatusTick);
    QObject::connect(status.get(), &CTRLStatus::timerTicked, debug.get(), &CTRLDebug::OnStatusTick);
    QObject::connect(status.get(), &CTRLStatus::timerTicked, stats.get(), &CTRLStats::OnStatusTick);
    sheet.addPage(std::move(status));
    sheet.addPage(std::move(data));
    sheet.addPage(std::move(debug));
    sheet.addPage(std::move(stats));
    sheet.addPage(std::make_unique<CTRLAdmin>());
}
