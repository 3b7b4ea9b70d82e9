/*
 * Carries the work common to pages that edit zones of one kind, leaving the fields and the Add and
 * Save actions to derived classes through virtual methods. The constructor makes the list and
 * buttons, and Build must be called to lay them out with the derived page's fields. Selecting a
 * line makes its zone current and shows it; EndEdit drops it again. Lines hold plain pointers into
 * the boot file's zones, so the list is compared with the model whenever the page is activated or
 * applied, and rebuilt if they differ.
 */
#include "pages/expert/adv_zone_page.h"

#include "model/boot_file.h"
#include "model/zone.h"
#include "panel/invocation_state.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char* const kAdd = "Add";
const char* const kSave = "Save";
const char* const kDelete = "Delete";

} // namespace

AdvZonePage::AdvZonePage(const QString& title, std::uint32_t helpContext, int kind,
                         ZoneLineText line)
    : CDatabasePage(title, helpContext, DatabaseMode::Expert),
      m_zones(new ui::ListBox(ui::ItemOrder::Sorted, this)),
      m_add(new QPushButton(QString::fromLatin1(kAdd), this)),
      m_save(new QPushButton(QString::fromLatin1(kSave), this)),
      m_delete(new QPushButton(QString::fromLatin1(kDelete), this)), m_exchange(this), m_kind(kind),
      m_line(line) {
    SetButtons(false, false, false);
    connect(m_zones, &ui::ListBox::selectionChangedByUser, this, &AdvZonePage::SelectZone);
    connect(m_add, &QPushButton::clicked, this, [this] { AddZone(); });
    connect(m_save, &QPushButton::clicked, this, [this] { SaveZone(); });
    connect(m_delete, &QPushButton::clicked, this, &AdvZonePage::DeleteZone);
}

void AdvZonePage::Build(const char* group, const std::vector<std::pair<int, const char*>>& columns,
                        const std::vector<Field>& fields) {
    m_zones->setAccessibleName(QString::fromLatin1(group));
    std::vector<std::pair<int, QString>> titles;
    for (const auto& [column, title] : columns)
        titles.emplace_back(column, QString::fromLatin1(title));
    const int width = static_cast<int>(fields.size());

    auto* box = new QGroupBox(QString::fromLatin1(group), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new ZoneListHeaders(m_zones, titles, box), 0, 0, 1, width);
    grid->addWidget(m_zones, 1, 0, 1, width);
    for (int i = 0; i < width; ++i) {
        QLineEdit* edit = fields[i].edit;
        if (fields[i].header != nullptr) {
            int span = 1;
            // Widens a title over the untitled fields that follow it. With the headers "A", null,
            // "B", the first label spans columns 0 and 1 and the third field gets a label of its
            // own in column 2.
            while (i + span < width && fields[i + span].header == nullptr)
                ++span;
            auto* header = new QLabel(QString::fromLatin1(fields[i].header), box);
            header->setBuddy(edit);
            grid->addWidget(header, 2, i, 1, span);
        }
        grid->addWidget(edit, 3, i);
        // QLineEdit emits textEdited for the user's typing but not for setText, so filling a field
        // from code does not run EntryCheck.
        connect(edit, &QLineEdit::textEdited, this, [this] { EntryCheck(); });
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_add, m_save, m_delete})
        buttons->addWidget(button);
    grid->addLayout(buttons, 4, 0, 1, width);
    (new QVBoxLayout(this))->addWidget(box);
}

void AdvZonePage::onInitDialog() {
    FillList();
}

bool AdvZonePage::onSetActive() {
    // Another page may have changed the zones since this one was last shown.
    FollowModel();
    return CDatabasePage::onSetActive();
}

bool AdvZonePage::onApply() {
    const bool applied = CDatabasePage::onApply();
    // Runs whether or not the apply succeeded, and only after it, because the base call is where
    // zones may come or go.
    FollowModel();
    return applied;
}

void AdvZonePage::SelectZone() {
    const int line = m_zones->currentSelection();
    if (line < 0)
        return;
    m_pCurrentZone = m_zones->itemPointer<CZone>(line);
    ShowZone(*m_pCurrentZone);
    // Add is off while an existing zone is shown; the zone can be saved or deleted.
    SetButtons(false, true, true);
    // Comes after ShowZone so that any exchanged values set there reach the controls.
    m_exchange.toControls();
}

void AdvZonePage::DeleteZone() {
    const int line = m_zones->currentSelection();
    if (line < 0)
        return;
    // Nothing here takes the zone out of the boot file's list, so that rests on its destructor.
    // The line goes next, as its pointer is now dangling, and EndEdit clears m_pCurrentZone for
    // the same reason.
    delete m_zones->itemPointer<CZone>(line);
    m_zones->deleteString(line);
    MarkPageModified(true);
    EndEdit();
}

void AdvZonePage::EndEdit() {
    m_pCurrentZone = nullptr;
    ClearFields();
    SetButtons(false, false, false);
    // Both this and the null pointer above are needed: SelectZone and DeleteZone go by the list's
    // selection, not by m_pCurrentZone.
    m_zones->setCurrentSelection(-1);
    m_exchange.toControls();
}

void AdvZonePage::AddLine(CZone* zone) {
    // The list is sorted, so a new line need not be the last one; the index that addString returns
    // is the line to tie.
    m_zones->setItemPointer(m_zones->addString(m_line(*zone)), zone);
}

int AdvZonePage::LineOfZone(const CZone* zone) const {
    for (int i = 0; i < m_zones->count(); ++i) {
        // Compares addresses without reading the zone.
        if (m_zones->itemPointer<CZone>(i) == zone)
            return i;
    }
    return -1;
}

void AdvZonePage::SetButtons(bool add, bool save, bool remove) {
    m_add->setEnabled(add);
    m_save->setEnabled(save);
    m_delete->setEnabled(remove);
}

void AdvZonePage::FillList() {
    m_zones->resetContent();
    const TList& zones = g_pBootFile->zones;
    for (int i = 0; i < zones.GetCount(); ++i) {
        CZone* zone = ElementAt<CZone>(zones, i);
        if (zone->kind == m_kind)
            AddLine(zone);
    }
}

bool AdvZonePage::ListInStep() const {
    const TList& zones = g_pBootFile->zones;
    int ofKind = 0;
    for (int i = 0; i < zones.GetCount(); ++i)
        ofKind += ElementAt<CZone>(zones, i)->kind == m_kind ? 1 : 0;
    // Catches a zone that was added without a line. Lines whose zone was replaced, leaving the
    // count the same, are found by the loop below.
    if (ofKind != m_zones->count())
        return false;
    for (int i = 0; i < m_zones->count(); ++i) {
        const CZone* zone = m_zones->itemPointer<CZone>(i);
        // The order matters: a pointer no longer in the model must not be dereferenced, and
        // IndexOf failing stops the expression before kind or m_line does so.
        if (zones.IndexOf(zone) < 0 || zone->kind != m_kind || m_line(*zone) != m_zones->text(i))
            return false;
    }
    return true;
}

void AdvZonePage::FollowModel() {
    // When the list is in step nothing is touched, so the selection and half-typed fields survive
    // a change of page.
    if (!isCreated() || ListInStep())
        return;
    FillList();
    // The current zone may be among those destroyed, so the edit is dropped along with the old
    // lines.
    EndEdit();
}

ZoneListHeaders::ZoneListHeaders(const ui::ListBox* list,
                                 const std::vector<std::pair<int, QString>>& titles,
                                 QWidget* parent)
    : QWidget(parent), list_(list) {
    for (const auto& [column, title] : titles)
        labels_.emplace_back(column, new QLabel(title, this));
}

QSize ZoneListHeaders::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const auto& [column, label] : labels_) {
        // The right edge of each title, counted from the start of the first column; the largest
        // decides.
        width = std::max(width, list_->tabStopPixels(column) + label->sizeHint().width());
        height = std::max(height, label->sizeHint().height());
    }
    return {width, height};
}

// The lines' text starts two pixels into the list's viewport.
void ZoneListHeaders::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The viewport's left edge is relative to the list, which works here because this widget
    // begins at the same left edge.
    const int start = list_->viewport()->geometry().left() + 2;
    for (const auto& [column, label] : labels_) {
        label->move(start + list_->tabStopPixels(column), 0);
        label->resize(label->sizeHint());
    }
}
