/*
 * Checks the exchange between a form's plain members and its controls in both directions. The form
 * registers each pair once, in an order that also decides what has been copied when a text turns
 * out too long. Tests set members and call toControls, or change controls and call fromControls,
 * and then look at the other side.
 */
#include "ui/combo_box.h"
#include "ui/data_exchange.h"
#include "ui/message_box.h"
#include "ui/multi_line_edit.h"
#include "ui/radio_group.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A form as a page describes it: members, controls, and one exchange.
struct Form : QWidget {
    // The controls already exist here, since their member initializers run before this body. The
    // combo entries may follow the registrations, because the tests call toControls only after
    // construction.
    Form() {
        setWindowTitle("Domains");
        exchange.text(name, nameText, 8);
        exchange.text(notes, notesText, 5);
        exchange.check(box, checked);
        exchange.radio(&type, typeIndex);
        exchange.comboText(cpu, cpuText, 10);
        exchange.comboIndex(level, levelIndex);
        for (const char* text : {"ALLIANT", "AMDAHL-V7", "SUN-3/50"})
            cpu->addString(text);
        for (const char* text : {"zero", "one"})
            level->addString(text);
    }

    QString nameText;
    QString notesText;
    bool checked = false;
    int typeIndex = -1;
    QString cpuText;
    int levelIndex = -1;

    // The form is the parent of these widgets and deletes them, so the raw pointers need no
    // cleanup.
    QLineEdit* name = new QLineEdit(this);
    ui::MultiLineEdit* notes = new ui::MultiLineEdit(this);
    QCheckBox* box = new QCheckBox("Fake IQuery", this);
    // The group must be declared before the buttons, whose initializers call it. Its hidden first
    // button takes index 0, which makes Master 1 and Backup 2.
    ui::RadioGroup type{this, ui::FirstRadio::Hidden};
    QRadioButton* master = type.addButton("Master");
    QRadioButton* backup = type.addButton("Backup");
    ui::ComboBox* cpu = new ui::ComboBox(ui::ComboKind::Editable, ui::ItemOrder::Sorted, this);
    ui::ComboBox* level =
        new ui::ComboBox(ui::ComboKind::DropDownList, ui::ItemOrder::Unsorted, this);
    ui::DataExchange exchange{this};
};

TEST(DataExchange, MovesEveryMemberToItsControlAndBack) {
    Form form;
    form.nameText = "host";
    form.checked = true;
    form.typeIndex = 2;
    form.cpuText = "amd";
    form.levelIndex = 1;
    form.exchange.toControls();
    EXPECT_EQ(form.name->text(), "host");
    EXPECT_TRUE(form.box->isChecked());
    EXPECT_TRUE(form.backup->isChecked());
    EXPECT_EQ(form.cpu->currentText(), "AMDAHL-V7") << "the first entry that begins with it";
    EXPECT_EQ(form.level->currentSelection(), 1);

    // Each control now gets a value different from its member's, so a member that fromControls
    // failed to copy would show.
    form.name->setText("other");
    form.box->setChecked(false);
    form.master->click();
    form.cpu->setEditText("VAX");
    form.level->setCurrentSelection(-1);
    ASSERT_TRUE(form.exchange.fromControls());
    EXPECT_EQ(form.nameText, "other");
    EXPECT_FALSE(form.checked);
    EXPECT_EQ(form.typeIndex, 1);
    EXPECT_EQ(form.cpuText, "VAX");
    EXPECT_EQ(form.levelIndex, -1);

    // A text no entry begins with stays in the edit field; an empty one selects nothing.
    form.cpuText = "PDP-11";
    // This also checks that the earlier choice goes away: neither the old selection nor the old
    // text may survive.
    form.exchange.toControls();
    EXPECT_EQ(form.cpu->currentSelection(), -1);
    EXPECT_EQ(form.cpu->currentText(), "PDP-11");
    form.cpuText.clear();
    form.exchange.toControls();
    EXPECT_EQ(form.cpu->currentSelection(), -1);
    EXPECT_EQ(form.cpu->currentText(), "");
}

TEST(DataExchange, TheHiddenFirstRadioStandsForIndexZeroAndIsNeverShown) {
    Form form;
    form.show();
    EXPECT_EQ(form.type.count(), 3);
    EXPECT_FALSE(form.type.button(0)->isVisible());
    // The values cover no choice, the hidden button, both visible ones and an index past the end.
    // 0 comes back as 0 although no visible button is checked, while 7 selects nothing and comes
    // back as -1.
    for (int index : {-1, 0, 1, 2, 7}) {
        form.typeIndex = index;
        form.exchange.toControls();
        EXPECT_FALSE(form.master->isChecked() && form.backup->isChecked());
        EXPECT_EQ(form.master->isChecked(), index == 1);
        EXPECT_EQ(form.backup->isChecked(), index == 2);
        form.exchange.fromControls();
        EXPECT_EQ(form.typeIndex, (index >= 0 && index <= 2) ? index : -1);
    }
    // After the last round nothing is selected, so the 2 can only come from the click.
    QTest::mouseClick(form.backup, Qt::LeftButton);
    form.exchange.fromControls();
    EXPECT_EQ(form.typeIndex, 2);
}

TEST(DataExchange, LimitsStopTypingAndATooLongTextFailsWithTheMessage) {
    Form form;
    form.show();
    form.exchange.toControls();
    form.name->setFocus();
    // Eleven letters are typed against a limit of 8, so the last three are dropped; below, seven
    // digits meet a limit of 5.
    QTest::keyClicks(form.name, "abcdefghijk");
    EXPECT_EQ(form.name->text(), "abcdefgh");
    form.notes->setFocus();
    QTest::keyClicks(form.notes, "1234567");
    EXPECT_EQ(form.notes->text(), "12345");

    // The recorder has to exist before the exchange, so that it catches the message. The first
    // exchange shows that texts exactly at their limits pass without one.
    ui::MessageBoxRecorder boxes;
    ASSERT_TRUE(form.exchange.fromControls());
    EXPECT_TRUE(boxes.messages().empty());
    // A longer text the program put there is refused on the way back.
    form.notes->setText("123456");
    // The box itself is unchecked and is registered after the notes. Had the exchange gone on past
    // the long text, this member would have become false.
    form.checked = true;
    EXPECT_FALSE(form.exchange.fromControls());
    ASSERT_EQ(boxes.messages().size(), 1u);
    // The number in the message is the limit, 5, not the length of the text, 6.
    EXPECT_EQ(boxes.lastText(), "Please enter no more than 5 characters.");
    EXPECT_EQ(boxes.messages().back().caption, "Domains");
    EXPECT_TRUE(form.checked) << "the exchange stops at the text that is too long";
    EXPECT_EQ(form.focusWidget(), form.notes);
}

} // namespace
