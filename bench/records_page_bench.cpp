// The Resource Records page on a large zone, driven offscreen as a user drives
// it; one job per run, its own timings written to REPORT (one "what seconds"
// per line) for run_bench:
//   records_page_bench FILE ORIGIN MODE REPORT
// MODE: "loaded"   the zone is loaded before it is chosen;
//       "unloaded" choosing it loads it;
//       "idle"     the zone is loaded and the page shown, the zone not chosen
//                  (what the process holds without the page's list).
#include "model/boot_file.h"
#include "model/zone.h"
#include "pages/expert/adv_rr.h"
#include "pages/expert/record_list_box.h"
#include "pages/expert/record_panel.h"
#include "panel/invocation_state.h"
#include "panel/my_prop_sheet.h"
#include "ui/combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

class Report {
public:
    explicit Report(const std::string& path) : out_(path) {}
    // Runs `step`, lets the window paint what it changed, and notes the time.
    template <class Step> void time(const char* what, Step step) {
        const auto start = Clock::now();
        step();
        QApplication::processEvents();
        out_ << what << ' ' << std::chrono::duration<double>(Clock::now() - start).count() << '\n';
    }

private:
    std::ofstream out_;
};

void Choose(QComboBox* combo, int index) {
    combo->showPopup();
    combo->view()->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
}

void ClickLine(RecordListBox* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// Answers whether the add and the delete each changed the list by one line.
bool Drive(ADV_rr& page, Report& report) {
    RecordListBox* list = page.recordList();
    report.time("choose the zone: list shown", [&] { Choose(page.zoneSelector(), 0); });
    report.time("scroll to the end", [&] { list->scrollToBottom(); });
    report.time("select a record: panels shown", [&] { ClickLine(list, list->count() / 2); });
    // Saving the record leaves it, so that a new one can be composed.
    report.time("save the record", [&] { QTest::mouseClick(page.saveButton(), Qt::LeftButton); });
    const int shown = list->count();
    report.time("add a record", [&] {
        Choose(page.commonPanel()->typeList(), kTypeA);
        Choose(page.commonPanel()->classList(), kClassIn);
        QTest::keyClicks(page.commonPanel()->control(BufferItem::Name), "zz-added");
        QTest::keyClicks(page.typePanel()->control(BufferItem::Address), "10.9.8.7");
        QTest::mouseClick(page.addButton(), Qt::LeftButton);
    });
    const bool added = list->count() == shown + 1;
    report.time("delete a record", [&] {
        ClickLine(list, list->count() / 3);
        QTest::mouseClick(page.deleteButton(), Qt::LeftButton);
    });
    return added && list->count() == shown;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 5 ? argv[3] : "";
    if (mode != "loaded" && mode != "unloaded" && mode != "idle") {
        std::fprintf(stderr, "usage: records_page_bench FILE ORIGIN loaded|unloaded|idle REPORT\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Report report(argv[4]);
    // Left to the system when the process ends, as the bench of the loader does.
    auto* model = new CBootFile;
    g_pBootFile = model;
    auto* zone = new CZone;
    zone->kind = kZonePrimary;
    zone->fileName = argv[1];
    zone->domain = argv[2];
    zone->Attach(&model->zones, 1);
    if (mode != "unloaded" && zone->Load() != 0)
        return 1;

    auto* sheet = new MyPropSheet(QStringLiteral("Corvane Database (Advanced Mode)"));
    auto page = std::make_unique<ADV_rr>();
    ADV_rr& records = *page;
    sheet->addPage(std::move(page));
    sheet->resize(640, 720);
    sheet->show();
    QApplication::processEvents();
    if (mode == "idle")
        return 0;
    return Drive(records, report) && records.recordList()->count() == zone->records.GetCount() ? 0
                                                                                               : 1;
}
