/*
 * Lists the masters of a secondary zone and edits them in place. LoadFromZone needs m_pZone to be
 * set and must be followed by PushMembers, which is what writes the address field. Adding and
 * deleting work on the zone's own list and mark the owner page modified, so StoreToZone keeps its
 * empty base version. Each list line carries the pointer to its Address, and the two must be added
 * and removed together.
 */
#include "pages/beginner/secondary_domain_panel.h"

#include "model/address.h"
#include "model/zone.h"
#include "pages/beginner/beg_domain.h"
#include "pages/beginner/beginner_messages.h"
#include "pages/beginner/labelled_control.h"
#include "ui/control_label.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using beginner::Labelled;
using ui::LabelFor;

CSecondaryDomainPanel::CSecondaryDomainPanel(BEGDomain& owner, QWidget* parent)
    : CDomainPanel(owner, parent), m_dx(this),
      m_sources(new ui::ListBox(ui::ItemOrder::Unsorted, this)), m_address(new QLineEdit(this)),
      m_add(Labelled(new QPushButton(QStringLiteral("Add Data Source"), this),
                     QStringLiteral("Add Data Source"), "sourceAdd")),
      m_delete(Labelled(new QPushButton(QStringLiteral("Delete Data Source"), this),
                        QStringLiteral("Delete Data Source"), "sourceDelete")) {
    auto* group = new QGroupBox(QStringLiteral("Secondary Domain"), this);
    auto* sources = new QGroupBox(QStringLiteral("Other IP of Domain Data Source"), group);
    auto* grid = new QGridLayout(sources);
    // The casts give the braced list a single element type, which the loop cannot deduce from
    // differing pointer types.
    for (QWidget* control : {static_cast<QWidget*>(m_sources), static_cast<QWidget*>(m_address),
                             static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_delete)})
        control->setParent(sources);
    m_sources->setAccessibleName(QStringLiteral("Other IP of Domain Data Source"));
    grid->addWidget(m_sources, 0, 0, 3, 1);
    grid->addWidget(LabelFor(m_address, QStringLiteral("IP Address of other source")), 0, 1);
    grid->addWidget(m_address, 1, 1);
    grid->addWidget(m_add, 2, 1);
    grid->addWidget(m_delete, 3, 1);
    (new QVBoxLayout(group))->addWidget(sources);
    (new QVBoxLayout(this))->addWidget(group);

    m_dx.text(m_address, m_strAddress);

    connect(m_sources, &ui::ListBox::selectionChangedByUser, this,
            &CSecondaryDomainPanel::DataSourceSelected);
    connect(m_address, &QLineEdit::textEdited, this, &CSecondaryDomainPanel::AddressEdited);
    connect(m_add, &QPushButton::clicked, this, &CSecondaryDomainPanel::AddDataSource);
    connect(m_delete, &QPushButton::clicked, this, &CSecondaryDomainPanel::DeleteDataSource);
}

void CSecondaryDomainPanel::LoadFromZone() {
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    m_sources->resetContent();
    // Only the member is cleared; the field shows its old text until PushMembers runs.
    m_strAddress.clear();
    for (int i = 0; i < m_pZone->masters.GetCount(); ++i) {
        auto* address = ElementAt<Address>(m_pZone->masters, i);
        const int line = m_sources->addString(QString::fromStdString(address->GetText()));
        m_sources->setItemPointer(line, address);
    }
}

void CSecondaryDomainPanel::DataSourceSelected() {
    if (m_sources->currentSelection() < 0)
        return;
    m_delete->setEnabled(true);
    m_add->setEnabled(false);
    // The address field is for new entries, so selecting an existing source empties it and leaves
    // Delete as the one action offered.
    m_strAddress.clear();
    PushMembers();
}

void CSecondaryDomainPanel::AddressEdited() {
    ReadControls();
    m_add->setEnabled(!m_strAddress.isEmpty());
    m_delete->setEnabled(false);
}

void CSecondaryDomainPanel::AddDataSource() {
    ReadControls();
    if (m_strAddress.isEmpty())
        return;
    // The unique_ptr frees the object if the text is refused. In that case the field is left
    // alone, so the user can correct what was typed.
    auto address = std::make_unique<Address>();
    if (!address->SetFromText(m_strAddress.toStdString())) {
        beginner::ShowPageMessage(beginner::kInvalidAddress, m_strAddress);
        return;
    }
    // Once the text is accepted, the panel gives up ownership and the address joins the zone's
    // masters.
    Address* added = address.release();
    added->Attach(&m_pZone->masters, 1);
    // The line shows the address as the object words it, as LoadFromZone does, rather than the
    // text typed.
    const int line = m_sources->addString(QString::fromStdString(added->GetText()));
    m_sources->setItemPointer(line, added);
    m_strAddress.clear();
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    m_owner.MarkPageModified(true);
    PushMembers();
}

void CSecondaryDomainPanel::DeleteDataSource() {
    const int line = m_sources->currentSelection();
    if (line < 0)
        return;
    // The address is deleted first because its pointer is fetched through the line that is removed
    // next.
    delete m_sources->itemPointer<Address>(line);
    m_sources->deleteString(line);
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    m_owner.MarkPageModified(true);
    PushMembers();
}

void CSecondaryDomainPanel::ReadControls() {
    m_dx.fromControls();
}

void CSecondaryDomainPanel::PushMembers() {
    m_dx.toControls();
}
