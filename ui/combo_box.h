// A combo box as the pages know it: a drop-down list (choose only) or an
// editable drop-down, in insertion order or sorted by CompareItemText, with
// item data per entry.
#pragma once

#include "ui/list_box.h"

#include <QComboBox>

namespace ui {

enum class ComboKind { DropDownList, Editable };

class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(ComboKind kind = ComboKind::DropDownList,
                      ItemOrder order = ItemOrder::Unsorted, QWidget* parent = nullptr);

    // Adds an entry at its sorted place or at the end; answers its index.
    int addString(const QString& text);
    int insertString(int index, const QString& text);
    // Answers the number of entries left, or -1 for a bad index.
    int deleteString(int index);
    void resetContent();

    QString text(int index) const;
    // The first entry whose text equals `text` without regard to ASCII case, or -1.
    int findStringExact(const QString& text) const;

    // -1 when no entry is selected.
    int currentSelection() const;
    // Selects one entry; -1 clears the selection. Answers false for a bad index.
    bool setCurrentSelection(int index);

    quintptr itemData(int index) const;
    bool setItemData(int index, quintptr data);

    // The text of the edit field (editable kind) or of the selected entry.
    QString windowText() const;
    void setWindowText(const QString& text);

private:
    ItemOrder order_;
};

} // namespace ui
