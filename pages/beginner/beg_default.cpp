/*
 * Runs the page that edits one zone's default address, mail gateways and aliases directly in the
 * zone's record list. Choosing a domain sets m_pZone, loads the zone if needed and sorts its
 * records into the address field and the two lists, whose lines carry pointers to the records they
 * show. Adding attaches a new CRR to the zone, deleting destroys one, and both mark the page
 * modified; the files are written through SaveModel on apply. Handlers work on strings bound to
 * the controls: ReadControls before using them, PushMembers after changing them. Because other
 * pages change the same model, the pointers are checked and the lists rebuilt whenever the page
 * becomes active.
 */
#include "pages/beginner/beg_default.h"

#include "model/boot_file.h"
#include "model/zone.h"
#include "pages/beginner/beginner_messages.h"
#include "pages/beginner/domain_choice.h"
#include "pages/beginner/labelled_control.h"
#include "pages/beginner/page_state.h"
#include "pages/beginner/zone_names.h"
#include "panel/invocation_state.h"
#include "platform/ascii.h"
#include "ui/combo_box.h"
#include "ui/control_label.h"
#include "ui/list_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>

using beginner::Labelled;
using ui::LabelFor;

namespace {

// Each button starts disabled, and the handlers enable it once its action has something to work
// on. SetEditingEnabled does not touch the buttons, so a new button needs its own enabling and
// disabling.
QPushButton* Button(const char* text, const char* objectName, QWidget* parent) {
    const QString label = QString::fromLatin1(text);
    auto* button = Labelled(new QPushButton(label, parent), label, objectName);
    button->setEnabled(false);
    return button;
}

// The preference as a decimal number: leading blanks and one sign, then the
// digits up to the first other character; no digits give 0. A number outside
// what an MX record holds gives nothing.
std::optional<int> ReadPreference(const std::string& text) {
    // Examples: " +12abc" gives 12, "abc" gives 0, "-0" gives 0, and "-5" and "70000" give
    // nothing.
    std::size_t at = 0;
    while (at < text.size() && platform::IsAsciiSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && platform::IsAsciiDigit(text[at]); ++at) {
        value = value * 10 + (text[at] - '0');
        // The range is tested after each digit, not after the loop, so a very long run of digits
        // stops here before value can overflow.
        if (value > 65535)
            return std::nullopt;
    }
    // A minus sign is refused only before a nonzero number, since "-0" is still 0 and fits.
    if (negative && value != 0)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

// The controls are created with the page as their parent, so Qt destroys them with it and no
// destructor has to. The members bound below must live as long as the controls do.
BEGDefault::BEGDefault()
    : CDatabasePage(QStringLiteral("Domain Default"), kHelpContext, DatabaseMode::Beginner),
      m_dx(this),
      m_domains(new ui::ComboBox(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted, this)),
      m_default(new QLineEdit(this)), m_defaultAdd(Button("Add", "defaultAdd", this)),
      m_defaultDelete(Button("Delete", "defaultDelete", this)),
      m_mail(new ui::ListBox(ui::ItemOrder::Unsorted, this)), m_preference(new QLineEdit(this)),
      m_mailHost(new ui::ComboBox(ui::ComboKind::Editable, ui::ItemOrder::Sorted, this)),
      m_mailAdd(Button("Add", "mailAdd", this)), m_mailSave(Button("Save", "mailSave", this)),
      m_mailDelete(Button("Delete", "mailDelete", this)),
      m_aliases(new ui::ListBox(ui::ItemOrder::Sorted, this)), m_aliasName(new QLineEdit(this)),
      m_target(new ui::ComboBox(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted, this)),
      m_aliasAdd(Button("Add", "aliasAdd", this)), m_aliasSave(Button("Save", "aliasSave", this)),
      m_aliasDelete(Button("Delete", "aliasDelete", this)) {
    // A typed host name is stored as typed, not completed to a name of the list.
    m_mailHost->setCompleter(nullptr);
    auto* layout = new QGridLayout(this);
    layout->addWidget(LabelFor(m_domains, QStringLiteral("Domain to modify :")), 0, 0);
    layout->addWidget(m_domains, 0, 1);

    auto* defaults = new QGroupBox(QStringLiteral("Default IP Address (optional)"), this);
    m_default->setAccessibleName(defaults->title());
    auto* defaultRow = new QGridLayout(defaults);
    // The controls were created as children of the page, before this box existed; they move into
    // the box that now lays them out.
    for (QWidget* control : {static_cast<QWidget*>(m_default), static_cast<QWidget*>(m_defaultAdd),
                             static_cast<QWidget*>(m_defaultDelete)})
        control->setParent(defaults);
    defaultRow->addWidget(m_default, 0, 0);
    defaultRow->addWidget(m_defaultAdd, 0, 1);
    defaultRow->addWidget(m_defaultDelete, 0, 2);
    layout->addWidget(defaults, 1, 0, 1, 2);

    // Builds one list box group: headings in row 0, the list over two columns in row 1, the two
    // entry fields in row 2. The buttons stand in a third column across rows 1 and 2. Both the
    // mail and the alias group come from here, so a change to the layout affects both.
    const auto group = [&](const QString& title, ui::ListBox* list, QWidget* first,
                           const QString& firstHead, QWidget* second, const QString& secondHead,
                           std::initializer_list<QPushButton*> buttons, int row) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        list->setAccessibleName(title);
        for (QWidget* control : {static_cast<QWidget*>(list), first, second})
            control->setParent(box);
        grid->addWidget(LabelFor(first, firstHead), 0, 0);
        grid->addWidget(LabelFor(second, secondHead), 0, 1);
        grid->addWidget(list, 1, 0, 1, 2);
        grid->addWidget(first, 2, 0);
        grid->addWidget(second, 2, 1);
        auto* column = new QVBoxLayout;
        for (QPushButton* button : buttons) {
            button->setParent(box);
            column->addWidget(button);
        }
        column->addStretch();
        grid->addLayout(column, 1, 2, 2, 1);
        grid->setColumnStretch(1, 2);
        layout->addWidget(box, row, 0, 1, 2);
    };
    group(QStringLiteral("Mail Gateway"), m_mail, m_preference, QStringLiteral("Prefer #"),
          m_mailHost, QStringLiteral("Host name"), {m_mailAdd, m_mailSave, m_mailDelete}, 2);
    group(QStringLiteral("Aliases"), m_aliases, m_aliasName, QStringLiteral("Name"), m_target,
          QStringLiteral("Maps to"), {m_aliasAdd, m_aliasSave, m_aliasDelete}, 3);
    layout->setColumnStretch(1, 1);

    // Ties each control to its string. The transfer goes for all five at once, so a handler that
    // pushes without reading first replaces what the user has typed with the older strings.
    m_dx.text(m_default, m_strDefault);
    m_dx.text(m_aliasName, m_strAlias);
    m_dx.text(m_preference, m_strPreference);
    m_dx.comboText(m_mailHost, m_strMailHost);
    m_dx.comboText(m_target, m_strTarget);

    // Opening the domain list already drops the current zone and empties the page; choosing an
    // entry then fills it again.
    connect(m_domains, &ui::ComboBox::listOpening, this, &BEGDefault::FillDomainList);
    connect(m_domains, &ui::ComboBox::selectionChangedByUser, this, &BEGDefault::ChooseDomain);
    // textEdited reports only what the user types, not text set by the program, so PushMembers
    // does not set off these handlers.
    connect(m_default, &QLineEdit::textEdited, this, &BEGDefault::DefaultAddressEdited);
    connect(m_defaultAdd, &QPushButton::clicked, this, &BEGDefault::AddDefaultAddress);
    connect(m_defaultDelete, &QPushButton::clicked, this, &BEGDefault::DeleteDefaultAddress);
    connect(m_mail, &ui::ListBox::selectionChangedByUser, this, &BEGDefault::MailGatewaySelected);
    connect(m_mailHost, &ui::ComboBox::listOpening, this, [this] { FillHostChoice(m_mailHost); });
    connect(m_preference, &QLineEdit::textEdited, this, &BEGDefault::MailGatewayEdited);
    // The host box is editable, so a choice from its list and typing in its line edit arrive as
    // separate signals; both have to update the Add button.
    connect(m_mailHost, &ui::ComboBox::selectionChangedByUser, this,
            &BEGDefault::MailGatewayEdited);
    connect(m_mailHost->lineEdit(), &QLineEdit::textEdited, this, &BEGDefault::MailGatewayEdited);
    connect(m_mailAdd, &QPushButton::clicked, this, &BEGDefault::AddMailGateway);
    connect(m_mailSave, &QPushButton::clicked, this, &BEGDefault::ClearMailForm);
    connect(m_mailDelete, &QPushButton::clicked, this, &BEGDefault::DeleteMailGateway);
    connect(m_aliases, &ui::ListBox::selectionChangedByUser, this, &BEGDefault::AliasSelected);
    connect(m_target, &ui::ComboBox::listOpening, this, [this] { FillHostChoice(m_target); });
    connect(m_aliasName, &QLineEdit::textEdited, this, &BEGDefault::AliasEdited);
    connect(m_target, &ui::ComboBox::selectionChangedByUser, this, &BEGDefault::AliasEdited);
    connect(m_aliasAdd, &QPushButton::clicked, this, &BEGDefault::AddAlias);
    connect(m_aliasSave, &QPushButton::clicked, this, &BEGDefault::ClearAliasForm);
    connect(m_aliasDelete, &QPushButton::clicked, this, &BEGDefault::DeleteAlias);
}

void BEGDefault::onInitDialog() {
    // The lines of both lists hold two fields with a tab between them; the stops line up the
    // second field.
    m_aliases->setTabStops({62});
    m_mail->setTabStops({35});
    ShowNoDomain();
}

void BEGDefault::FillDomainList() {
    ShowNoDomain();
}

// Puts the page into its state without a zone. The pointer is cleared first because OfferDomains
// is given it, and the read-only call has to follow ForgetDefaultAddress, which makes the field
// writable.
void BEGDefault::ShowNoDomain() {
    m_pZone = nullptr;
    m_strDomain.clear();
    ForgetDefaultAddress();
    m_default->setReadOnly(true);
    SetEditingEnabled(false);
    m_mail->resetContent();
    m_aliases->resetContent();
    OfferDomains(*m_domains, m_pZone);
    PushMembers();
}

void BEGDefault::SetEditingEnabled(bool enabled) {
    for (QWidget* control : {static_cast<QWidget*>(m_default), static_cast<QWidget*>(m_preference),
                             static_cast<QWidget*>(m_mailHost), static_cast<QWidget*>(m_aliasName),
                             static_cast<QWidget*>(m_target)})
        control->setEnabled(enabled);
}

// Rebuilds the page from the entry selected in the domain box, not from m_pZone, so callers must
// have the right entry selected. Without a selection it changes nothing.
void BEGDefault::ChooseDomain() {
    const int entry = m_domains->currentSelection();
    if (entry < 0)
        return;
    m_pZone = m_domains->itemPointer<CZone>(entry);
    // The name is kept beside the pointer because onSetActive and onApply need both to find out
    // whether the zone is still there.
    m_strDomain = m_pZone->domain;
    if (!m_pZone->loaded)
        m_pZone->Load();
    ForgetDefaultAddress();
    SetEditingEnabled(true);
    m_mail->resetContent();
    m_aliases->resetContent();
    for (int i = 0; i < m_pZone->records.GetCount(); ++i) {
        CRR* record = ElementAt<CRR>(m_pZone->records, i);
        // An A record counts as the default address only when its owner is the domain itself;
        // those of hosts are passed over here. An MX record is listed only when its owner equals
        // its origin, while every CNAME record is listed. Names are compared without regard to
        // ASCII case.
        if (record->recordType == kTypeA &&
            platform::EqualAsciiNoCase(record->ownerName, m_pZone->domain))
            ShowDefaultAddress(record);
        else if (record->recordType == kTypeMx &&
                 platform::EqualAsciiNoCase(record->ownerName, record->origin.str()))
            AddMailLine(record);
        else if (record->recordType == kTypeCname)
            AddAliasLine(record);
    }
    PushMembers();
}

// Makes the field read-only, so an existing address is changed by deleting it and adding another.
// The record must hold an address, and the caller has to push the members afterwards.
void BEGDefault::ShowDefaultAddress(CRR* record) {
    m_strDefault = QString::fromStdString(record->address->GetText());
    m_default->setReadOnly(true);
    m_defaultDelete->setEnabled(true);
    m_pDefault = record;
}

// Only lets go of the record, without destroying it, and leaves the field writable for a new
// address. The control keeps its old text until the next PushMembers.
void BEGDefault::ForgetDefaultAddress() {
    m_pDefault = nullptr;
    m_defaultDelete->setEnabled(false);
    m_defaultAdd->setEnabled(false);
    m_strDefault.clear();
    m_default->setReadOnly(false);
}

void BEGDefault::AddMailLine(CRR* record) {
    const int line = m_mail->addString(QString::number(record->preference) + QLatin1Char('\t') +
                                       QString::fromStdString(record->data1));
    // The record pointer is what the select and delete handlers work from. It is not owned by the
    // list, so a line must go when its record is destroyed.
    m_mail->setItemPointer(line, record);
}

void BEGDefault::AddAliasLine(CRR* record) {
    // The name is shown relative to the record's origin. This list is sorted, so the pointer has
    // to be attached at the index addString answers, not at the end.
    const int line = m_aliases->addString(
        QString::fromStdString(RelativeName(record->ownerName, record->origin)) +
        QLatin1Char('\t') + QString::fromStdString(record->data1));
    m_aliases->setItemPointer(line, record);
}

void BEGDefault::DefaultAddressEdited() {
    ReadControls();
    // Any text enables Add; whether it is an address is decided in AddDefaultAddress.
    m_defaultAdd->setEnabled(!m_strDefault.isEmpty());
}

void BEGDefault::AddDefaultAddress() {
    ReadControls();
    // The address is parsed before a record exists, so bad text leaves the zone unchanged and
    // stays in the field for correction.
    auto address = std::make_unique<Address>();
    if (!address->SetFromText(m_strDefault.toStdString())) {
        beginner::ShowPageMessage(beginner::kInvalidAddress, m_strDefault, QString(),
                                  platform::MessageButtons::OkCancel);
        return;
    }
    auto* record = new CRR;
    record->recordType = kTypeA;
    record->address = std::move(address);
    // The owner must be the domain itself, since that is how ChooseDomain and DeleteDefaultAddress
    // recognize the default address.
    record->ownerName = m_pZone->domain;
    record->origin = m_pZone->domain;
    record->AttachSorted(&m_pZone->records);
    m_pDefault = record;
    MarkPageModified(true);
    m_defaultDelete->setEnabled(true);
    m_defaultAdd->setEnabled(false);
    m_default->setReadOnly(true);
    PushMembers();
}

void BEGDefault::DeleteDefaultAddress() {
    if (m_pDefault == nullptr)
        return;
    // The loop below relies on the destroyed record having left the zone's list. m_pDefault points
    // at freed memory until ForgetDefaultAddress clears it, so nothing may come between the two.
    delete m_pDefault;
    ForgetDefaultAddress();
    for (int i = 0; i < m_pZone->records.GetCount(); ++i) {
        CRR* record = ElementAt<CRR>(m_pZone->records, i);
        if (record->recordType == kTypeA &&
            platform::EqualAsciiNoCase(record->ownerName, m_pZone->domain)) {
            // A domain can have several addresses: the first one left becomes the default shown,
            // and the records pointing at the domain's name then stay.
            ShowDefaultAddress(record);
            break;
        }
    }
    // The host choices may name the record just destroyed.
    m_mailHost->resetContent();
    m_target->resetContent();
    if (m_pDefault == nullptr) {
        // What pointed at the domain's own name has no address left to reach.
        DestroyElementsIf(m_pZone->records, [](const TLnk& element) {
            // The cast requires that the zone's list holds nothing but CRR elements.
            const auto& record = static_cast<const CRR&>(element);
            return (record.recordType == kTypeMx || record.recordType == kTypeCname) &&
                   platform::EqualAsciiNoCase(record.data1, record.origin.str());
        });
        // The mail and alias lines may still point at records destroyed just now, so both lists
        // are rebuilt from the zone.
        ChooseDomain();
    }
    MarkPageModified(true);
    PushMembers();
}

void BEGDefault::MailGatewaySelected() {
    const int line = m_mail->currentSelection();
    if (line < 0)
        return;
    const CRR* record = m_mail->itemPointer<CRR>(line);
    m_strPreference = QString::number(record->preference);
    // The preference is locked while a gateway is selected; ClearMailForm unlocks it.
    m_preference->setReadOnly(true);
    m_strMailHost = QString::fromStdString(record->data1);
    m_mailDelete->setEnabled(true);
    m_mailSave->setEnabled(true);
    m_mailAdd->setEnabled(false);
    PushMembers();
}

// Offers the owners of the zone's A records, read afresh at each call so that added or deleted
// hosts are reflected. A name with two addresses appears twice, and without a zone the list is
// empty. The final push restores the bound text after the box was emptied.
void BEGDefault::FillHostChoice(ui::ComboBox* box) {
    box->resetContent();
    std::vector<ui::ItemLine> lines;
    for (int i = 0; m_pZone != nullptr && i < m_pZone->records.GetCount(); ++i) {
        CRR* record = ElementAt<CRR>(m_pZone->records, i);
        if (record->recordType == kTypeA)
            lines.push_back(
                {QString::fromStdString(record->ownerName), reinterpret_cast<quintptr>(record)});
    }
    box->addStrings(std::move(lines));
    PushMembers();
}

void BEGDefault::MailGatewayEdited() {
    ReadControls();
    // The text counts as well as the selection, because a typed host need not be in the list.
    if (m_mailHost->currentSelection() >= 0 || !m_strMailHost.isEmpty())
        m_mailAdd->setEnabled(!m_strPreference.isEmpty());
}

void BEGDefault::AddMailGateway() {
    ReadControls();
    // A preference the server cannot take would cost the whole zone its load.
    const std::optional<int> preference = ReadPreference(m_strPreference.toStdString());
    if (!preference) {
        beginner::ShowPageMessage(beginner::kInvalidPreference, m_strPreference);
        return;
    }
    auto* record = new CRR;
    record->recordType = kTypeMx;
    record->preference = *preference;
    // Owner and origin are both the domain, which is the condition ChooseDomain sets for listing
    // an MX record; with another owner the gateway would vanish from the page at the next rebuild.
    record->origin = m_pZone->domain;
    record->ownerName = m_pZone->domain;
    record->data1 = m_strMailHost.toStdString();
    record->AttachSorted(&m_pZone->records);
    AddMailLine(record);
    MarkPageModified(true);
    ClearMailForm();
}

// Returns the form to the state for a new entry: no line selected, preference writable, all three
// buttons off until the user edits something.
void BEGDefault::ClearMailForm() {
    m_mailDelete->setEnabled(false);
    m_mailSave->setEnabled(false);
    m_mailAdd->setEnabled(false);
    m_preference->setReadOnly(false);
    m_strPreference.clear();
    m_strMailHost.clear();
    m_mailHost->setCurrentSelection(-1);
    m_mail->setCurrentSelection(-1);
    PushMembers();
}

void BEGDefault::DeleteMailGateway() {
    const int line = m_mail->currentSelection();
    if (line < 0)
        return;
    // The record is reached through its line, so it is destroyed before the line is removed;
    // afterwards the same index could name the next gateway.
    delete m_mail->itemPointer<CRR>(line);
    MarkPageModified(true);
    m_mail->deleteString(line);
    ClearMailForm();
}

void BEGDefault::AliasSelected() {
    const int line = m_aliases->currentSelection();
    if (line < 0)
        return;
    const CRR* record = m_aliases->itemPointer<CRR>(line);
    // The target box takes no typed text, so its entries must be there before the last push can
    // show the record's target. The fill also pushes the members itself, which is why the alias
    // strings are set after it.
    FillHostChoice(m_target);
    m_strAlias = QString::fromStdString(RelativeName(record->ownerName, record->origin));
    m_aliasName->setReadOnly(true);
    m_strTarget = QString::fromStdString(record->data1);
    m_aliasDelete->setEnabled(true);
    m_aliasSave->setEnabled(true);
    m_aliasAdd->setEnabled(false);
    PushMembers();
}

void BEGDefault::AliasEdited() {
    ReadControls();
    if (m_target->currentSelection() >= 0 || !m_strTarget.isEmpty())
        m_aliasAdd->setEnabled(!m_strAlias.isEmpty());
    PushMembers();
}

// The target is the chosen entry's text, the owner of its address record.
void BEGDefault::AddAlias() {
    // An alias can only point at a listed host, so without a chosen entry nothing is added.
    const int entry = m_target->currentSelection();
    if (entry < 0)
        return;
    ReadControls();
    // The typed name is turned into the full owner name first, because the check for a name
    // already in use and the new record both need that form.
    const std::string owner = AliasOwnerName(m_strAlias.toStdString(), m_pZone->domain);
    // A CNAME record beside another record of its name makes the server
    // refuse the zone.
    const std::string holder = CurrentNameOwner(*m_pZone, owner);
    if (!holder.empty()) {
        beginner::ShowPageMessage(beginner::kAliasUsed, QString::fromStdString(owner),
                                  QString::fromStdString(holder));
        return;
    }
    auto* record = new CRR;
    record->recordType = kTypeCname;
    record->ownerName = owner;
    record->origin = m_pZone->domain;
    record->data1 = m_target->text(entry).toStdString();
    record->AttachSorted(&m_pZone->records);
    AddAliasLine(record);
    MarkPageModified(true);
    ClearAliasForm();
}

// Counterpart of ClearMailForm for the aliases; it also unlocks the name that AliasSelected made
// read-only.
void BEGDefault::ClearAliasForm() {
    m_strAlias.clear();
    m_strTarget.clear();
    m_target->setCurrentSelection(-1);
    m_aliases->setCurrentSelection(-1);
    m_aliasDelete->setEnabled(false);
    m_aliasSave->setEnabled(false);
    m_aliasAdd->setEnabled(false);
    m_aliasName->setReadOnly(false);
    PushMembers();
}

void BEGDefault::DeleteAlias() {
    const int line = m_aliases->currentSelection();
    if (line < 0)
        return;
    // As with the gateways, the record goes first, while the line still leads to it.
    delete m_aliases->itemPointer<CRR>(line);
    MarkPageModified(true);
    m_aliases->deleteString(line);
    ClearAliasForm();
}

// While the page was not in front, the Domains page may have deleted its
// domain and the Hosts page records of it: the lists are built again from
// the model, or the page starts over without a domain.
bool BEGDefault::onSetActive() {
    // This test has to come before any use of m_pZone, which may point at a zone that is gone.
    if (!StillChosen(*g_pBootFile, m_pZone, m_strDomain)) {
        ShowNoDomain();
        return true;
    }
    // ChooseDomain reads the selection of the domain box, so the box must be filled for m_pZone
    // before it is called.
    OfferDomains(*m_domains, m_pZone);
    ChooseDomain();
    return true;
}

// A save may take a zone away (a primary root zone); it leaves the records of
// the others alone.
bool BEGDefault::onApply() {
    SaveModel();
    // A page that is not in front is left as it is; onSetActive does the same check when it is
    // shown.
    if (!IsActivePage(*this))
        return true;
    if (StillChosen(*g_pBootFile, m_pZone, m_strDomain))
        OfferDomains(*m_domains, m_pZone);
    else
        ShowNoDomain();
    return true;
}

// Overwrites all the bound strings, so members a handler has set must be pushed before this is
// called again, or they are lost.
void BEGDefault::ReadControls() {
    m_dx.fromControls();
}

void BEGDefault::PushMembers() {
    m_dx.toControls();
}
