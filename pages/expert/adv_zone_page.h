// What the primary and secondary zones pages share: a list of the zones of one
// kind, each line tied to its zone, edit fields under it, and Add, Save and
// Delete. The list follows the model, since a save may destroy zones (a
// primary zone for the root) and add some (the loopback zone).
#pragma once

#include "panel/database_page.h"
#include "ui/data_exchange.h"
#include "ui/list_box.h"

#include <QWidget>
#include <utility>
#include <vector>

class CZone;
class QLabel;
class QLineEdit;
class QPushButton;

using ZoneLineText = QString (*)(const CZone& zone);

class AdvZonePage : public CDatabasePage {
    Q_OBJECT

public:
    AdvZonePage(const QString& title, std::uint32_t helpContext, int kind, ZoneLineText line);

    void SelectZone();
    void DeleteZone();
    // Forgets the current zone, empties the fields, disables the three
    // buttons and removes the selection.
    void EndEdit();

    virtual void EntryCheck() = 0;
    virtual void AddZone() = 0;
    // "Save".
    virtual void SaveZone() = 0;

protected:
    // An edit field with the title over it; a field without a title stands
    // under the title of the field before it.
    struct Field {
        const char* header;
        QLineEdit* edit;
    };
    // Lays out the page: the group with the column titles (each with the tab
    // column it stands over), the list, the fields and the buttons.
    void Build(const char* group, const std::vector<std::pair<int, const char*>>& columns,
               const std::vector<Field>& fields);

    void onInitDialog() override;
    bool onSetActive() override;
    bool onApply() override;

    virtual void ShowZone(const CZone& zone) = 0;
    virtual void ClearFields() = 0;
    // A new line for a zone the page has put into the model.
    void AddLine(CZone* zone);
    int LineOfZone(const CZone* zone) const;
    void SetButtons(bool add, bool save, bool remove);

    CZone* m_pCurrentZone = nullptr;
    ui::ListBox* m_zones;
    QPushButton* m_add;
    QPushButton* m_save;
    QPushButton* m_delete;
    ui::DataExchange m_exchange;

private:
    void FillList();
    // Whether every line still shows a zone of the model as it is, and every
    // zone of the kind has its line. Only zones found in the model are read.
    bool ListInStep() const;
    // Rebuilds the list when it is not in step.
    void FollowModel();

    int m_kind;
    ZoneLineText m_line;
};

// Column titles over a zone list, each where its column of the lines starts.
// It is laid out above the list, beginning where the list begins.
class ZoneListHeaders : public QWidget {
public:
    // Each title with the tab column it stands over (0 for the first).
    ZoneListHeaders(const ui::ListBox* list, const std::vector<std::pair<int, QString>>& titles,
                    QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const ui::ListBox* list_;
    std::vector<std::pair<int, QLabel*>> labels_;
};
