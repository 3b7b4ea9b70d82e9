// Each sheet opens at a size where every tab title shows whole and no
// button or label text is cut, at the platform's default font.
#include "panel/entry_points.h"
#include "panel_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Checks one open sheet; the test passes it to RunPanel, so the sheet is measured at the size it
// opened with.
void ExpectNothingCut(MyPropSheet& sheet) {
    // Pending layout and resize events have to be delivered first, or the geometry read below
    // could be stale.
    QApplication::processEvents();
    const QTabBar* tabs = sheet.tabs()->tabBar();
    EXPECT_GE(tabs->width(), tabs->sizeHint().width()) << "the tab bar is cut";
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = tabs->tabRect(i);
        EXPECT_TRUE(tabs->rect().contains(tab)) << "tab " << i << " runs out of the bar";
        // tabRect is in the tab bar's coordinates, so the corner is mapped to the sheet's before
        // the two are compared.
        EXPECT_TRUE(sheet.rect().contains(QRect(tabs->mapTo(&sheet, tab.topLeft()), tab.size())))
            << "tab " << i << " runs out of the sheet";
        EXPECT_GE(tab.width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
            << tabs->tabText(i).toStdString();
    }
    for (int page = 0; page < sheet.pageCount(); ++page) {
        // A failed ASSERT returns from this function, so a page that did not open is not measured.
        ASSERT_TRUE(sheet.setActivePage(page));
        QApplication::processEvents();
        for (QWidget* widget : sheet.findChildren<QWidget*>()) {
            // findChildren also finds the widgets of the other pages, which are hidden while this
            // one is active.
            if (!widget->isVisible())
                continue;
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            const auto* label = qobject_cast<QLabel*>(widget);
            // A word-wrapped label may be narrower than its hint without losing text, so only its
            // width is exempt from the check.
            if ((button == nullptr || button->text().isEmpty()) &&
                (label == nullptr || label->text().isEmpty() || label->wordWrap()))
                continue;
            const QString text = button ? button->text() : label->text();
            EXPECT_GE(widget->width(), widget->sizeHint().width())
                << "\"" << text.toStdString() << "\" is cut on "
                << sheet.page(page)->title().toStdString();
        }
    }
}

TEST(SheetLayout, EveryTabTitleAndEveryTextShowsWholeAtTheOpeningSize) {
    for (void (*entry)() : {CallDNSServicePanel, CallDNSBeginnerPanel, CallDNSExpertPanel}) {
        // A fresh root for each panel, made before it runs.
        testing_support::ServiceRoot root;
        root.copyDemoDatabase();
        EXPECT_EQ(testing_support::RunPanel(entry, ExpectNothingCut), 1);
    }
}

} // namespace
