#include "pages/expert/record_panel.h"

#include "model/rr_types.h"
#include "platform/product.h"
#include "ui/combo_box.h"
#include "ui/message_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

void FillList(ui::ComboBox* list, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries)
        list->addString(QString::fromStdString(entry));
}

ui::ComboBox* MakeList(const PanelControl& control, QWidget* parent) {
    const bool editable =
        control.kind == ControlKind::CpuList || control.kind == ControlKind::OsList;
    auto* list = new ui::ComboBox(editable ? ui::ComboKind::Editable : ui::ComboKind::DropDownList,
                                  ui::ItemOrder::Unsorted, parent);
    switch (control.kind) {
    case ControlKind::CpuList:
        FillList(list, HinfoCpuNames());
        break;
    case ControlKind::OsList:
        FillList(list, HinfoOsNames());
        break;
    case ControlKind::SubtypeList:
        for (const char* entry : AfsdbSubtypes())
            list->addString(QString::fromLatin1(entry));
        break;
    case ControlKind::ClassList:
        for (int code = 0; code < kRecordClassCount; ++code)
            list->addString(QString::fromLatin1(FindRecordClass(code)->label));
        break;
    case ControlKind::TypeList:
        for (int code = 0; code < kRecordTypeCount; ++code)
            list->addString(QString::fromLatin1(FindRecordType(code)->label));
        break;
    default:
        break;
    }
    return list;
}

// The first entry that begins with `text` without regard to case is selected;
// else the text goes into the edit part, when the list has one.
void SelectByPrefix(ui::ComboBox* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->text(i).startsWith(text, Qt::CaseInsensitive)) {
            list->setCurrentSelection(i);
            return;
        }
    }
    list->setCurrentSelection(-1);
    if (list->isEditable())
        list->setEditText(text);
}

void ShowLimitMessage(int limit) {
    ui::ShowMessageBox(QStringLiteral("Please enter no more than %1 characters.").arg(limit),
                       QString::fromStdString(platform::g_strProductName),
                       platform::MessageButtons::Ok, platform::MessageIcon::Warning);
}

} // namespace

CRecordPanel::CRecordPanel(const RecordPanelSpec& spec, QWidget* parent)
    : ui::ChildPanel(parent), spec_(spec) {
    setObjectName(QString::fromLatin1(spec.className));
    auto* group = new QGroupBox(QString::fromLatin1(spec.groupText), this);
    auto* grid = new QGridLayout(group);
    for (const PanelControl& control : spec.controls) {
        const int row = grid->rowCount();
        const QString label = QString::fromLatin1(control.label);
        if (control.kind == ControlKind::Note) {
            auto* note = new QLabel(label, group);
            note->setWordWrap(true);
            grid->addWidget(note, row, 0, 1, 2);
            continue;
        }
        auto* caption = new QLabel(label, group);
        QWidget* widget = MakeControl(control);
        widget->setParent(group);
        widget->setAccessibleName(label);
        caption->setBuddy(widget);
        grid->addWidget(caption, row, 0);
        grid->addWidget(widget, row, 1);
        bound_.push_back({&control, widget});
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    if (spec.disabled)
        setEnabled(false);
}

QWidget* CRecordPanel::MakeControl(const PanelControl& control) {
    switch (control.kind) {
    case ControlKind::Edit:
        return new QLineEdit;
    case ControlKind::MultiLineEdit:
        return new QPlainTextEdit;
    default:
        return MakeList(control, nullptr);
    }
}

QWidget* CRecordPanel::control(BufferItem item) const {
    for (const Bound& entry : bound_) {
        if (entry.control->item == item)
            return entry.widget;
    }
    return nullptr;
}

bool CRecordPanel::UpdateData(bool saveAndValidate) {
    for (const Bound& entry : bound_) {
        if (entry.control->item != BufferItem::None && !ExchangeText(entry, saveAndValidate))
            return false;
    }
    return true;
}

bool CRecordPanel::ExchangeText(const Bound& entry, bool saveAndValidate) {
    QString& member = m_texts[static_cast<int>(entry.control->item)];
    const int limit = entry.control->limit;
    if (auto* edit = qobject_cast<QLineEdit*>(entry.widget)) {
        if (!saveAndValidate) {
            // A longer text than the limit is shown whole and refused when
            // taken back, rather than cut without a word.
            edit->setMaxLength(limit > 0 ? std::max<int>(limit, member.size()) : 32767);
            edit->setText(member);
            return true;
        }
        if (limit > 0 && edit->text().size() > limit) {
            ShowLimitMessage(limit);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        member = edit->text();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(entry.widget)) {
        if (saveAndValidate)
            member = text->toPlainText();
        else
            text->setPlainText(member);
    } else if (auto* list = qobject_cast<ui::ComboBox*>(entry.widget)) {
        if (saveAndValidate)
            member = list->windowText();
        else
            SelectByPrefix(list, member);
    }
    return true;
}

CCommonRecordPanel::CCommonRecordPanel(QWidget* parent) : CRecordPanel(CommonPanelSpec(), parent) {
    for (const Bound& entry : bound()) {
        if (entry.control->kind == ControlKind::ClassList)
            m_classList = static_cast<QComboBox*>(entry.widget);
        else if (entry.control->kind == ControlKind::TypeList)
            m_typeList = static_cast<QComboBox*>(entry.widget);
    }
    connect(m_classList, &QComboBox::activated, this, &CCommonRecordPanel::classChosen);
    connect(m_typeList, &QComboBox::activated, this, &CCommonRecordPanel::recordTypeChosen);
}

bool CCommonRecordPanel::UpdateData(bool saveAndValidate) {
    if (!CRecordPanel::UpdateData(saveAndValidate))
        return false;
    if (saveAndValidate) {
        m_nClassIndex = m_classList->currentIndex();
        m_nTypeIndex = m_typeList->currentIndex();
    } else {
        m_classList->setCurrentIndex(m_nClassIndex);
        m_typeList->setCurrentIndex(m_nTypeIndex);
    }
    return true;
}
