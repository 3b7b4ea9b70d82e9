/*
 * Keeps a sorted list box and a model list in step while the user adds and deletes entries. Each
 * line carries a pointer to its element, because a sorted line number says nothing about the
 * position in the model. The rules turn typed text into an element and an element into its line,
 * so the widget needs no knowledge of the element type. The constructor leaves the list empty and
 * both buttons enabled: Fill and ResetEntry set the starting state. The model is held by reference
 * and must outlive the widget.
 */
#include "pages/expert/adv_entry_list.h"

#include "model/address.h"
#include "platform/product.h"
#include "ui/message_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char* const kInvalidAddress = "\"%1\" is not a valid TCP/IP address !";

} // namespace

// A mask that is given must be valid too: dropped, it would leave the user
// believing in a mask that was never kept. The address rules let a blank or a
// ";" end an address, but written into named.boot they end its word there:
// "10.0.0.1;" would read back as a comment that takes the rest of the line.
std::unique_ptr<Address> NewAddressFromEntry(const QString& text) {
    const std::string entry = text.toStdString();
    const std::size_t ampersand = entry.find('&');
    const bool maskGiven = ampersand != std::string::npos && ampersand + 1 < entry.size();
    const bool oneWord = entry.find_first_of(" \t;") == std::string::npos;
    auto address = std::make_unique<Address>();
    if (oneWord && address->SetFromText(entry) && (!maskGiven || address->HasMask()))
        return address;
    ui::ShowMessageBox(QString::fromLatin1(kInvalidAddress).arg(text),
                       QString::fromStdString(platform::g_strProductName));
    return nullptr;
}

AdvEntryList::Rules AddressEntryRules() {
    AdvEntryList::Rules rules;
    rules.make = [](const QString& entry) -> std::unique_ptr<TLnk> {
        return NewAddressFromEntry(entry);
    };
    // The cast is unchecked, so these rules fit only a model list whose elements are all Address
    // objects.
    rules.line = [](const TLnk& element) {
        return QString::fromStdString(static_cast<const Address&>(element).GetText());
    };
    return rules;
}

AdvEntryList::AdvEntryList(const QString& title, const QString& entryLabel, Rules rules,
                           TList& model, QWidget* parent)
    : QGroupBox(title, parent), m_rules(std::move(rules)), m_model(model),
      m_list(new ui::ListBox(ui::ItemOrder::Sorted, this)), m_entry(new QLineEdit(this)),
      m_add(new QPushButton(QStringLiteral("Add"), this)),
      m_delete(new QPushButton(QStringLiteral("Delete"), this)) {
    m_list->setAccessibleName(title);
    m_entry->setAccessibleName(entryLabel.isEmpty() ? title : entryLabel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 1, 2);
    int row = 1;
    if (!entryLabel.isEmpty()) {
        auto* label = new QLabel(entryLabel, this);
        label->setBuddy(m_entry);
        layout->addWidget(label, row++, 0, 1, 2);
    }
    layout->addWidget(m_entry, row++, 0, 1, 2);
    layout->addWidget(m_add, row, 0);
    layout->addWidget(m_delete, row, 1);

    // textEdited reports typing but not setText or clear. With textChanged, the setText in
    // SelectEntry would run EntryCheck as well.
    connect(m_entry, &QLineEdit::textEdited, this, &AdvEntryList::EntryCheck);
    connect(m_list, &ui::ListBox::selectionChangedByUser, this, &AdvEntryList::SelectEntry);
    connect(m_add, &QPushButton::clicked, this, &AdvEntryList::AddEntry);
    connect(m_delete, &QPushButton::clicked, this, &AdvEntryList::DeleteEntry);
}

void AdvEntryList::Fill() {
    m_list->resetContent();
    for (int i = 0; i < m_model.GetCount(); ++i) {
        TLnk* element = m_model.GetAt(i);
        // addString gives the line where the sorting put the text, and the pointer must go to that
        // line.
        m_list->setItemPointer(m_list->addString(m_rules.line(*element)), element);
    }
}

void AdvEntryList::ResetEntry() {
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    m_list->setCurrentSelection(-1);
    m_entry->clear();
}

void AdvEntryList::EntryCheck() {
    if (m_entry->text().isEmpty()) {
        ResetEntry();
        return;
    }
    m_add->setEnabled(true);
    m_delete->setEnabled(false);
}

void AdvEntryList::SelectEntry() {
    const int line = m_list->currentSelection();
    if (line < 0)
        return;
    m_entry->setText(m_rules.line(*ElementAt(line)));
    m_add->setEnabled(false);
    m_delete->setEnabled(true);
}

// A refused entry stays in the field for correction.
void AdvEntryList::AddEntry() {
    const QString text = m_entry->text();
    std::unique_ptr<TLnk> element = m_rules.make(text);
    if (!element)
        return;
    const int line = m_list->addString(m_rules.showTyped ? text : m_rules.line(*element));
    if (line < 0)
        return ResetEntry();
    // The element is still owned here, so a failed Attach frees it on return and only the line has
    // to be taken back. Ownership is released once the element is in the model.
    if (!element->Attach(&m_model, 1)) {
        m_list->deleteString(line);
        return ResetEntry();
    }
    m_list->setItemPointer(line, element.release());
    emit modified();
    ResetEntry();
}

void AdvEntryList::DeleteEntry() {
    const int line = m_list->currentSelection();
    if (line < 0)
        return;
    // Fetched before the line goes, as the same number may then mean another line. Removing the
    // line before the element keeps the list box from holding a pointer to freed memory.
    TLnk* element = ElementAt(line);
    m_list->deleteString(line);
    delete element;
    emit modified();
    ResetEntry();
}

TLnk* AdvEntryList::ElementAt(int line) const {
    return m_list->itemPointer<TLnk>(line);
}
