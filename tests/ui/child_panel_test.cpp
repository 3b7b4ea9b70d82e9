/*
 * Follows one panel through creation, removal and a second creation in the same area. A small
 * subclass counts the two hooks, which shows when the panel calls them as its layout entry comes
 * and goes.
 */
#include "ui/child_panel.h"

#include <QLayout>
#include <gtest/gtest.h>

namespace {

class CountingPanel : public ui::ChildPanel {
public:
    void onInitDialog() override { ++created; }
    void onDestroy() override { ++destroyed; }
    int created = 0;
    int destroyed = 0;
};

TEST(ChildPanel, IsCreatedIntoItsAreaAndDestroyedWhenSwappedOut) {
    QWidget page;
    auto* area = new QWidget(&page);
    auto* panel = new CountingPanel;
    page.show();
    panel->create(area);
    // Creating it again in the same area must change nothing: one layout entry, one onInitDialog.
    panel->create(area);
    EXPECT_EQ(panel->parentWidget(), area);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(area->layout()->count(), 1);
    EXPECT_EQ(panel->created, 1);
    panel->destroy();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(area->layout()->count(), 0);
    EXPECT_EQ(panel->destroyed, 1);
    panel->create(area);
    EXPECT_EQ(panel->created, 2);
    EXPECT_TRUE(panel->isVisible());
}

} // namespace
