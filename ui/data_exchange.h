// Data exchange between a page's (or a panel's) members and its controls. The
// page describes each pair once, usually in its constructor; toControls then
// shows every member in its control, and fromControls takes every control's
// state back into its member, in the order described.
//
// A text with a maximum length limits what can be typed; a longer text found
// on the way back (set by the program, or held by a control without a limit)
// stops the exchange with the message "Please enter no more than %1
// characters." and puts the focus into that control.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {

class ComboBox;
class MultiLineEdit;
class RadioGroup;

class DataExchange {
public:
    // `owner` is the page or panel; its window's title captions the message.
    explicit DataExchange(QWidget* owner);

    // Texts; 0 means no maximum length.
    void text(QLineEdit* edit, QString& value, int maxLength = 0);
    void text(MultiLineEdit* edit, QString& value, int maxLength = 0);
    // A static text: shown only, read back as it stands.
    void text(QLabel* label, QString& value);
    void check(QAbstractButton* box, bool& value);
    // The index of the checked button, -1 for none.
    void radio(RadioGroup* group, int& index);
    // To the control: selects the first entry that begins with the text,
    // without regard to ASCII case; else none is selected and an editable
    // box shows the text (an empty text selects nothing).
    // Back: the edit field's text or the selected entry's.
    void comboText(ComboBox* combo, QString& value, int maxLength = 0);
    // The selected entry's index, -1 for none.
    void comboIndex(ComboBox* combo, int& index);

    void toControls();
    // Answers false, after the message, when a text is longer than its maximum.
    bool fromControls();

private:
    struct Binding {
        std::function<void()> show;
        std::function<bool()> take;
    };

    bool fitsLimit(const QString& text, int maxLength, QWidget* control) const;

    QWidget* owner_;
    std::vector<Binding> bindings_;
};

// The toolkit's message for a text longer than `maxLength` characters.
QString TooLongText(int maxLength);

} // namespace ui
