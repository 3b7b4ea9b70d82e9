/*
 * Follows panels through a slot that holds one at a time. Each panel counts its creation, its
 * onDestroy call and its destructor in a Counts object that outlives it, so the test can still
 * read what happened to a panel that is gone.
 */
#include "ui/subpanel_slot.h"

#include <QLayout>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

struct Counts {
    int created = 0;
    int destroyed = 0;
    int deleted = 0;
};

class CountingPanel : public ui::ChildPanel {
public:
    // The line edit gives the panel a child that could take the focus, which the focus check below
    // relies on.
    explicit CountingPanel(Counts& counts) : counts_(counts) { new QLineEdit(this); }
    ~CountingPanel() override { ++counts_.deleted; }
    void onInitDialog() override { ++counts_.created; }
    void onDestroy() override { ++counts_.destroyed; }

private:
    Counts& counts_;
};

TEST(SubpanelSlot, ShowsOnePanelAtATimeAndDestroysWhatItReplaces) {
    QWidget page;
    auto* typed = new QLineEdit(&page);
    auto* area = new QWidget(&page);
    page.show();
    typed->setFocus();
    Counts first;
    Counts second;
    {
        ui::SubpanelSlot slot(area);
        auto* shown = slot.show(std::make_unique<CountingPanel>(first));
        EXPECT_EQ(slot.panel(), shown);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->parentWidget(), area);
        EXPECT_EQ(first.created, 1);
        EXPECT_EQ(page.focusWidget(), typed) << "showing a panel leaves the focus where it was";

        slot.show(std::make_unique<CountingPanel>(second));
        EXPECT_EQ(first.destroyed, 1);
        EXPECT_EQ(first.deleted, 1);
        // The replaced panel must leave the layout too, or the items would pile up.
        EXPECT_EQ(area->layout()->count(), 1);
        slot.clear();
        EXPECT_TRUE(slot.empty());
        EXPECT_EQ(second.destroyed, 1);
        EXPECT_EQ(second.deleted, 1);
        // Clearing an empty slot changes nothing; the panel shown next is left for the slot's
        // destructor.
        slot.clear();
        slot.show(std::make_unique<CountingPanel>(first));
    }
    EXPECT_EQ(first.created, 2);
    EXPECT_EQ(first.deleted, 2) << "the slot's end takes its panel with it";
}

} // namespace
