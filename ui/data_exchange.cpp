/*
 * Keeps a list of paired callbacks, one showing a member in its control and one taking the
 * control's state back. The binding methods append such pairs; nothing is exchanged until
 * toControls or fromControls walks the list. The callbacks capture raw control pointers and
 * references to the members, so both have to outlive the last use of the exchange. Edit fields and
 * combo texts pass what they read through fitsLimit, which can stop the way back.
 */
#include "ui/data_exchange.h"

#include "ui/combo_box.h"
#include "ui/message_box.h"
#include "ui/multi_line_edit.h"
#include "ui/radio_group.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace ui {

namespace {

// String 61716 of the system's texts.
const char* const kTooLongFormat = "Please enter no more than %1 characters.";

} // namespace

QString TooLongText(int maxLength) {
    return QString::fromLatin1(kTooLongFormat).arg(maxLength);
}

DataExchange::DataExchange(QWidget* owner) : owner_(owner) {}

// Lengths are QString sizes, so UTF-16 units count, and a limit of 0 or less accepts everything.
// With a limit of 5, a text of 5 passes and one of 6 brings up the message. In the two edit kinds
// the text is selected, ready to be typed over; another control, such as a combo box, just gets
// the focus.
bool DataExchange::fitsLimit(const QString& text, int maxLength, QWidget* control) const {
    if (maxLength <= 0 || text.size() <= maxLength)
        return true;
    ShowMessageBox(TooLongText(maxLength), owner_->window()->windowTitle(),
                   platform::MessageButtons::Ok, platform::MessageIcon::Warning);
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* multiLine = qobject_cast<MultiLineEdit*>(control))
        multiLine->selectAll();
    return false;
}

void DataExchange::text(QLineEdit* edit, QString& value, int maxLength) {
    bindings_.push_back({[edit, &value, maxLength] {
                             // 32767 is QLineEdit's own default, so a binding without a limit also
                             // lifts one set earlier.
                             edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
                             edit->setText(value);
                         },
                         [this, edit, &value, maxLength] {
                             // The member is written before the check, so it holds the long text
                             // even when the exchange stops here.
                             value = edit->text();
                             return fitsLimit(value, maxLength, edit);
                         }});
}

void DataExchange::text(MultiLineEdit* edit, QString& value, int maxLength) {
    bindings_.push_back({[edit, &value, maxLength] {
                             edit->setMaxLength(maxLength);
                             edit->setText(value);
                         },
                         [this, edit, &value, maxLength] {
                             value = edit->text();
                             return fitsLimit(value, maxLength, edit);
                         }});
}

void DataExchange::text(QLabel* label, QString& value) {
    bindings_.push_back({[label, &value] { label->setText(value); },
                         [label, &value] {
                             value = label->text();
                             return true;
                         }});
}

void DataExchange::check(QAbstractButton* box, bool& value) {
    bindings_.push_back({[box, &value] { box->setChecked(value); },
                         [box, &value] {
                             value = box->isChecked();
                             return true;
                         }});
}

void DataExchange::radio(RadioGroup* group, int& index) {
    bindings_.push_back({[group, &index] { group->setCheckedIndex(index); },
                         [group, &index] {
                             index = group->checkedIndex();
                             return true;
                         }});
}

// A prefix is enough to choose an entry, so the member can come back changed: in a drop-down list
// "ab" selects "Abc" and is read back as "Abc".
void DataExchange::comboText(ComboBox* combo, QString& value, int maxLength) {
    bindings_.push_back({[combo, &value, maxLength] {
                             if (combo->isEditable() && combo->lineEdit() != nullptr)
                                 combo->lineEdit()->setMaxLength(maxLength > 0 ? maxLength : 32767);
                             // An empty text begins every entry but chooses none.
                             if (!value.isEmpty() && combo->selectString(value) >= 0)
                                 return;
                             // Clearing the selection empties the edit field too, so the member's
                             // text has to be set after it.
                             combo->setCurrentSelection(-1);
                             if (combo->isEditable())
                                 combo->setEditText(value);
                         },
                         [this, combo, &value, maxLength] {
                             value = combo->windowText();
                             return fitsLimit(value, maxLength, combo);
                         }});
}

void DataExchange::comboIndex(ComboBox* combo, int& index) {
    bindings_.push_back({[combo, &index] { combo->setCurrentSelection(index); },
                         [combo, &index] {
                             index = combo->currentSelection();
                             return true;
                         }});
}

void DataExchange::toControls() {
    for (const Binding& binding : bindings_)
        binding.show();
}

// Stops at the first binding that fails: members bound before it are already updated, those after
// it keep their old values.
bool DataExchange::fromControls() {
    for (const Binding& binding : bindings_) {
        if (!binding.take())
            return false;
    }
    return true;
}

} // namespace ui
