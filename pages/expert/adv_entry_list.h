// One list of the boot configuration edited through an entry field, as the
// general options and security pages show their lists: the lines sorted by
// text and tied to their model elements, Add and Delete beside the entry.
#pragma once

#include "model/tlist.h"
#include "ui/list_box.h"

#include <QGroupBox>
#include <functional>
#include <memory>

class Address;
class QLineEdit;
class QPushButton;

// The element an address entry gives, or nothing after the invalid-address
// message has been shown.
std::unique_ptr<Address> NewAddressFromEntry(const QString& text);

class AdvEntryList : public QGroupBox {
    Q_OBJECT

public:
    struct Rules {
        // The element of an entry, not yet in a list; nothing when the entry
        // is refused (the function has said why).
        std::function<std::unique_ptr<TLnk>(const QString& entry)> make;
        // The line that shows an element of the model.
        std::function<QString(const TLnk& element)> line;
        // A new line shows the entry as typed rather than its element's line.
        bool showTyped = false;
    };

    AdvEntryList(const QString& title, const QString& entryLabel, Rules rules, TList& model,
                 QWidget* parent);

    // One line per element of the model list, in model order.
    void Fill();
    // Disables Add and Delete, removes the selection, empties the entry.
    void ResetEntry();
    void EntryCheck();
    void SelectEntry();
    void AddEntry();
    void DeleteEntry();

    ui::ListBox* list() const { return m_list; }
    QLineEdit* entry() const { return m_entry; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }

signals:
    // The model list changed.
    void modified();

private:
    TLnk* ElementAt(int line) const;

    Rules m_rules;
    TList& m_model;
    ui::ListBox* m_list;
    QLineEdit* m_entry;
    QPushButton* m_add;
    QPushButton* m_delete;
};

// A list of addresses shown without their masks.
AdvEntryList::Rules AddressEntryRules();
