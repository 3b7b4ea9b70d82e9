/*
 * Edits settings of the global boot file in place: two flags through check boxes and three lists
 * through AdvEntryList controls. onInitDialog copies the flags out of the boot file and fills the
 * lists. From then on a click on either box writes both flags straight back, and a change in a
 * list marks the page modified. The boot file must exist before the page is constructed, because
 * the constructor hands its list members to the controls.
 */
#include "pages/expert/adv_security.h"

#include "model/address.h"
#include "model/boot_file.h"
#include "pages/expert/adv_entry_list.h"
#include "panel/invocation_state.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

const char* const kTitle = "Security";
const char* const kFeaturesGroup = "Special features";
const char* const kSlaveOnly = "Slave Only";
const char* const kQueryLog = "Query Log";
const char* const kXfrNetsGroup = "XFRNets";
const char* const kForwardersGroup = "Forwarders";
const char* const kNoForwardGroup = "No Forward";

// A network shows its mask after "&"; a new one shows as typed.
AdvEntryList::Rules TransferNetworkRules() {
    AdvEntryList::Rules rules = AddressEntryRules();
    rules.line = [](const TLnk& element) {
        const auto& network = static_cast<const Address&>(element);
        std::string line = network.GetText();
        if (!network.GetMaskText().empty())
            line += "&" + network.GetMaskText();
        return QString::fromStdString(line);
    };
    rules.showTyped = true;
    return rules;
}

// Any text names a domain.
AdvEntryList::Rules NoForwardRules() {
    AdvEntryList::Rules rules;
    rules.make = [](const QString& entry) -> std::unique_ptr<TLnk> {
        return std::make_unique<StrLnk>(entry.toStdString());
    };
    rules.line = [](const TLnk& element) {
        // Must name the same element type that make creates above, since the cast is not checked.
        return QString::fromStdString(static_cast<const StrLnk&>(element).GetText());
    };
    return rules;
}

} // namespace

ADV_Security::ADV_Security()
    : CDatabasePage(QString::fromLatin1(kTitle), kHelpContext, DatabaseMode::Expert),
      m_slaveOnly(new QCheckBox(QString::fromLatin1(kSlaveOnly), this)),
      m_queryLog(new QCheckBox(QString::fromLatin1(kQueryLog), this)),
      m_xfrNets(new AdvEntryList(QString::fromLatin1(kXfrNetsGroup), QString(),
                                 TransferNetworkRules(), g_pBootFile->xfrNets, this)),
      m_forwarders(new AdvEntryList(QString::fromLatin1(kForwardersGroup), QString(),
                                    AddressEntryRules(), g_pBootFile->forwarders, this)),
      m_noForward(new AdvEntryList(QString::fromLatin1(kNoForwardGroup), QString(),
                                   NoForwardRules(), g_pBootFile->noForward, this)),
      m_exchange(this) {
    m_exchange.check(m_slaveOnly, m_bSlaveOnly);
    m_exchange.check(m_queryLog, m_bQueryLog);

    auto* features = new QGroupBox(QString::fromLatin1(kFeaturesGroup), this);
    auto* featuresLayout = new QVBoxLayout(features);
    featuresLayout->addWidget(m_slaveOnly);
    featuresLayout->addWidget(m_queryLog);

    auto* layout = new QGridLayout(this);
    layout->addWidget(features, 0, 0);
    layout->addWidget(m_xfrNets, 1, 0);
    layout->addWidget(m_forwarders, 0, 1, 2, 1);
    layout->addWidget(m_noForward, 0, 2, 2, 1);

    // Qt emits clicked for the user's clicks and not for a state set by code, so the toControls
    // call in CopyCheckBoxes does not start that slot again.
    connect(m_slaveOnly, &QCheckBox::clicked, this, &ADV_Security::CopyCheckBoxes);
    connect(m_queryLog, &QCheckBox::clicked, this, &ADV_Security::CopyCheckBoxes);
    for (AdvEntryList* list : {m_xfrNets, m_forwarders, m_noForward})
        connect(list, &AdvEntryList::modified, this, [this] { MarkPageModified(true); });
}

void ADV_Security::onInitDialog() {
    // Any nonzero value counts as set. The members must be loaded before toControls, which shows
    // them.
    m_bSlaveOnly = g_pBootFile->forwardOnly != 0;
    m_bQueryLog = g_pBootFile->queryLog != 0;
    for (AdvEntryList* list : {m_forwarders, m_noForward, m_xfrNets}) {
        list->Fill();
        list->ResetEntry();
    }
    m_exchange.toControls();
}

void ADV_Security::CopyCheckBoxes() {
    // Has to come first: until it runs the members hold the state before the click, and the boot
    // file would be given that.
    m_exchange.fromControls();
    g_pBootFile->forwardOnly = m_bSlaveOnly ? 1 : 0;
    g_pBootFile->queryLog = m_bQueryLog ? 1 : 0;
    MarkPageModified(true);
    m_exchange.toControls();
}
