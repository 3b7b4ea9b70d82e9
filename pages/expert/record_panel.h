// The record panels of the Resource Records page. CRecordPanel holds the text
// members of the edit buffer and builds its controls from one row of the
// panel table; each control exchanges the member of its buffer item.
// CCommonRecordPanel adds the class and type lists.
#pragma once

#include "pages/expert/record_type_table.h"
#include "ui/child_panel.h"
#include "ui/data_exchange.h"

#include <QString>
#include <array>
#include <vector>

namespace ui {
class ComboBox;
}

class CRecordPanel : public ui::ChildPanel {
    Q_OBJECT

public:
    explicit CRecordPanel(const RecordPanelRow& panelRow, QWidget* parent = nullptr);

    const RecordPanelRow& panelRow() const { return panelRow_; }
    // The control that shows a buffer item, or null.
    QWidget* control(BufferItem item) const;

    // false: members into the controls; true: controls into the members,
    // answering false (after the message) when a text is longer than its
    // control takes.
    bool UpdateData(bool saveAndValidate);

    std::array<QString, kBufferTextCount> m_texts;

protected:
    // The list made for a control of the given kind (the class and type lists).
    ui::ComboBox* list(ControlKind kind) const;

    ui::DataExchange m_exchange{this};

private:
    struct Bound {
        const PanelControl* control;
        QWidget* widget;
    };
    QWidget* MakeControl(const PanelControl& control);
    void Bind(const Bound& entry);

    const RecordPanelRow& panelRow_;
    std::vector<Bound> bound_;
};

class CCommonRecordPanel : public CRecordPanel {
    Q_OBJECT

public:
    explicit CCommonRecordPanel(QWidget* parent = nullptr);

    ui::ComboBox* classList() const { return m_classList; }
    ui::ComboBox* typeList() const { return m_typeList; }

    int m_nClassIndex = -1;
    int m_nTypeIndex = -1;

signals:
    // The user chose an entry of the list.
    void recordTypeChosen();
    void classChosen();

private:
    ui::ComboBox* m_classList;
    ui::ComboBox* m_typeList;
};
