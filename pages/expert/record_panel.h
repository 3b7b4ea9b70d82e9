// The record panels of the Resource Records page. CRecordPanel holds the text
// members of the edit buffer and builds its controls from one row of the
// panel table; each control exchanges the member of its buffer item.
// CCommonRecordPanel adds the class and type lists.
#pragma once

#include "pages/expert/record_type_table.h"
#include "ui/child_panel.h"

#include <QString>
#include <array>
#include <vector>

class QComboBox;

class CRecordPanel : public ui::ChildPanel {
    Q_OBJECT

public:
    explicit CRecordPanel(const RecordPanelSpec& spec, QWidget* parent = nullptr);

    const RecordPanelSpec& spec() const { return spec_; }
    // The control that shows a buffer item, or null.
    QWidget* control(BufferItem item) const;

    // false: members into the controls; true: controls into the members,
    // answering false (after the message) when a text is longer than its
    // control takes.
    virtual bool UpdateData(bool saveAndValidate);

    std::array<QString, kBufferTextCount> m_texts;

protected:
    struct Bound {
        const PanelControl* control;
        QWidget* widget;
    };
    const std::vector<Bound>& bound() const { return bound_; }

private:
    QWidget* MakeControl(const PanelControl& control);
    bool ExchangeText(const Bound& bound, bool saveAndValidate);

    const RecordPanelSpec& spec_;
    std::vector<Bound> bound_;
};

class CCommonRecordPanel : public CRecordPanel {
    Q_OBJECT

public:
    explicit CCommonRecordPanel(QWidget* parent = nullptr);

    bool UpdateData(bool saveAndValidate) override;

    QComboBox* classList() const { return m_classList; }
    QComboBox* typeList() const { return m_typeList; }

    int m_nClassIndex = -1;
    int m_nTypeIndex = -1;

signals:
    // The user chose an entry of the list.
    void recordTypeChosen();
    void classChosen();

private:
    QComboBox* m_classList = nullptr;
    QComboBox* m_typeList = nullptr;
};
