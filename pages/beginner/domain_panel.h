// The detail panel the Domains page shows for its selected domain: filled from
// the zone when it is made, written back into it before it goes.
#pragma once

#include "ui/child_panel.h"

class BEGDomain;
class CZone;

class CDomainPanel : public ui::ChildPanel {
    Q_OBJECT

public:
    explicit CDomainPanel(BEGDomain& owner, QWidget* parent = nullptr)
        : ui::ChildPanel(parent), m_owner(owner) {}

    virtual void LoadFromZone() {}
    virtual void StoreToZone() {}
    // Writes the panel's state into its controls.
    virtual void PushMembers() {}

    CZone* m_pZone = nullptr;

protected:
    BEGDomain& m_owner;
};
