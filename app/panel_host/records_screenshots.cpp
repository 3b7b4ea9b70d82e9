/*
 * Opens the advanced panel with a runner in place of its user, steps the ADV_rr page through one
 * selected record and then one type per panel row, and grabs the whole sheet after each step.
 * Counts of saved pictures travel back through the return values.
 */
#include "records_screenshots.h"

#include "pages/expert/adv_rr.h"
#include "pages/expert/record_list_box.h"
#include "pages/expert/record_panel.h"
#include "panel/entry_points.h"
#include "panel/my_prop_sheet.h"
#include "ui/combo_box.h"

#include <QApplication>
#include <iostream>

namespace {

// Chooses an entry as the user does, so that the page answers it.
void Choose(ui::ComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand.
    emit combo->activated(index);
}

bool Save(QWidget& sheet, const QDir& out, const QString& name) {
    // Pending events run first, so that the grab shows the latest change.
    QApplication::processEvents();
    const QString path = out.filePath(name);
    std::cout << path.toStdString() << '\n';
    return sheet.grab().save(path);
}

int ShootPage(MyPropSheet& sheet, ADV_rr& page, const QDir& out) {
    int written = 0;
    emit page.zoneSelector()->listOpening();
    Choose(page.zoneSelector(),
           page.zoneSelector()->findStringExact(QStringLiteral("EXAMPLE.COM")));
    page.recordList()->setCurrentSelection(0);
    emit page.recordList()->selectionChangedByUser(0);
    written += Save(sheet, out, QStringLiteral("records-selected-soa.png"));
    // The index stays the same, so only the activated signal tells the page of this choice.
    Choose(page.zoneSelector(), page.zoneSelector()->currentIndex());
    Choose(page.commonPanel()->classList(), 0);
    int number = 1;
    for (const RecordPanelRow& panelRow : TypePanelRows()) {
        // The row's first type value serves directly as the index in the type list.
        Choose(page.commonPanel()->typeList(), panelRow.types.front());
        const QString name = QStringLiteral("records-%1-%2.png")
                                 .arg(number++, 2, 10, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(panelRow.className).toLower());
        written += Save(sheet, out, name);
    }
    return written;
}

} // namespace

int RecordsScreenshotCount() {
    // One picture per panel row, plus the one of the selected record.
    return static_cast<int>(TypePanelRows().size()) + 1;
}

int WriteRecordsScreenshots(const QDir& out) {
    int written = 0;
    MyPropSheet::SetRunnerForTesting([&](MyPropSheet& sheet) {
        for (int i = 0; i < sheet.pageCount(); ++i) {
            if (auto* page = qobject_cast<ADV_rr*>(sheet.page(i))) {
                sheet.setActivePage(i);
                written = ShootPage(sheet, *page, out);
            }
        }
        return 0;
    });
    CallDNSExpertPanel();
    // The runner holds references to this function's locals, so it must not outlive the call.
    MyPropSheet::SetRunnerForTesting({});
    return written;
}
