// The security page of the advanced panel: the slave flag, query logging, the
// networks allowed to transfer zones, the forwarders and the domains that are
// not forwarded.
#pragma once

#include "panel/database_page.h"
#include "ui/data_exchange.h"

class AdvEntryList;
class QCheckBox;

class ADV_Security : public CDatabasePage {
    Q_OBJECT

public:
    ADV_Security();

    void CopyCheckBoxes();

    static constexpr unsigned kHelpContext = 33000;

protected:
    void onInitDialog() override;

private:
    bool m_bSlaveOnly = false;
    bool m_bQueryLog = false;

    QCheckBox* m_slaveOnly;
    QCheckBox* m_queryLog;
    AdvEntryList* m_xfrNets;
    AdvEntryList* m_forwarders;
    AdvEntryList* m_noForward;
    ui::DataExchange m_exchange;
};
