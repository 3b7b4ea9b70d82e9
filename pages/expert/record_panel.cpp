/*
 * Builds a panel of labelled controls from one table row and moves text between those controls and
 * m_texts. The constructor makes each control, notes it in bound_ beside its table entry and has
 * Bind register it with m_exchange; from then on UpdateData moves the registered values in either
 * direction. The lookups by item and by kind search bound_, so they give results only after the
 * base constructor has run, and the common panel relies on that to register its two lists by
 * index.
 */
#include "pages/expert/record_panel.h"

#include "model/rr_types.h"
#include "ui/combo_box.h"
#include "ui/control_label.h"
#include "ui/multi_line_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Classes and types are added in code order from 0, so in the unsorted list an entry's position is
// its code. Each code below the count needs a table entry, since its label is read straight from
// the lookup.
std::vector<QString> ListEntries(ControlKind kind) {
    std::vector<QString> entries;
    const auto addAll = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names)
            entries.push_back(QString::fromStdString(name));
    };
    switch (kind) {
    case ControlKind::CpuList:
        addAll(HinfoCpuNames());
        break;
    case ControlKind::OsList:
        addAll(HinfoOsNames());
        break;
    case ControlKind::SubtypeList:
        for (const char* entry : AfsdbSubtypes())
            entries.push_back(QString::fromLatin1(entry));
        break;
    case ControlKind::ClassList:
        for (int code = 0; code < kRecordClassCount; ++code)
            entries.push_back(QString::fromLatin1(FindRecordClass(code)->label));
        break;
    case ControlKind::TypeList:
        for (int code = 0; code < kRecordTypeCount; ++code)
            entries.push_back(QString::fromLatin1(FindRecordType(code)->label));
        break;
    default:
        break;
    }
    return entries;
}

// The two HINFO lists are editable so that a name outside the suggested ones can be typed.
ui::ComboBox* MakeList(ControlKind kind) {
    const bool editable = kind == ControlKind::CpuList || kind == ControlKind::OsList;
    auto* list = new ui::ComboBox(editable ? ui::ComboKind::Editable : ui::ComboKind::DropDownList,
                                  ui::ItemOrder::Unsorted);
    for (const QString& entry : ListEntries(kind))
        list->addString(entry);
    return list;
}

} // namespace

// The panel keeps a reference to the row, and bound_ keeps pointers into its controls, so the row
// must outlive the panel.
CRecordPanel::CRecordPanel(const RecordPanelRow& panelRow, QWidget* parent)
    : ui::ChildPanel(parent), panelRow_(panelRow) {
    setObjectName(QString::fromLatin1(panelRow.className));
    auto* group = new QGroupBox(QString::fromLatin1(panelRow.groupText), this);
    auto* grid = new QGridLayout(group);
    for (const PanelControl& control : panelRow.controls) {
        // An empty QGridLayout already counts one row, so the first control goes to row 1 and the
        // next to row 2.
        const int row = grid->rowCount();
        const QString text = QString::fromLatin1(control.label);
        // A note spans both columns and stays out of bound_, so the lookups do not find it.
        if (control.kind == ControlKind::Note) {
            auto* note = new QLabel(text, group);
            note->setWordWrap(true);
            grid->addWidget(note, row, 0, 1, 2);
            continue;
        }
        QWidget* widget = MakeControl(control);
        widget->setParent(group);
        grid->addWidget(ui::LabelFor(widget, text), row, 0);
        grid->addWidget(widget, row, 1);
        bound_.push_back({&control, widget});
        Bind(bound_.back());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    if (panelRow.disabled)
        setEnabled(false);
}

QWidget* CRecordPanel::MakeControl(const PanelControl& control) {
    switch (control.kind) {
    case ControlKind::Edit:
        return new QLineEdit;
    case ControlKind::MultiLineEdit:
        return new ui::MultiLineEdit;
    default:
        return MakeList(control.kind);
    }
}

void CRecordPanel::Bind(const Bound& entry) {
    // The class and type lists stop here. None is also one past the last index of m_texts, so it
    // must not reach the indexing below.
    if (entry.control->item == BufferItem::None)
        return;
    QString& member = m_texts[static_cast<int>(entry.control->item)];
    const int limit = entry.control->limit;
    if (auto* edit = qobject_cast<QLineEdit*>(entry.widget))
        m_exchange.text(edit, member, limit);
    else if (auto* multiLine = qobject_cast<ui::MultiLineEdit*>(entry.widget))
        m_exchange.text(multiLine, member, limit);
    else if (auto* combo = qobject_cast<ui::ComboBox*>(entry.widget))
        m_exchange.comboText(combo, member, limit);
}

// The first match wins. Ask for real items only: None in the common panel would match the class
// list.
QWidget* CRecordPanel::control(BufferItem item) const {
    for (const Bound& entry : bound_) {
        if (entry.control->item == item)
            return entry.widget;
    }
    return nullptr;
}

ui::ComboBox* CRecordPanel::list(ControlKind kind) const {
    for (const Bound& entry : bound_) {
        if (entry.control->kind == kind)
            return qobject_cast<ui::ComboBox*>(entry.widget);
    }
    return nullptr;
}

bool CRecordPanel::UpdateData(bool saveAndValidate) {
    if (!saveAndValidate) {
        m_exchange.toControls();
        return true;
    }
    return m_exchange.fromControls();
}

// The base constructor has already made the lists, so the initializers can look them up. They
// carry no buffer item, which is why their selected positions are registered here, as indexes
// instead of texts.
CCommonRecordPanel::CCommonRecordPanel(QWidget* parent)
    : CRecordPanel(CommonPanelRow(), parent), m_classList(list(ControlKind::ClassList)),
      m_typeList(list(ControlKind::TypeList)) {
    m_exchange.comboIndex(m_classList, m_nClassIndex);
    m_exchange.comboIndex(m_typeList, m_nTypeIndex);
    connect(m_classList, &ui::ComboBox::selectionChangedByUser, this,
            &CCommonRecordPanel::classChosen);
    connect(m_typeList, &ui::ComboBox::selectionChangedByUser, this,
            &CCommonRecordPanel::recordTypeChosen);
}
