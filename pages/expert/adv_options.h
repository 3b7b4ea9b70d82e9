// The general options page of the advanced panel: the database directory,
// the options no-recursion and fake-iquery, the sort list and the bogus name
// servers.
#pragma once

#include "panel/database_page.h"
#include "ui/combo_box.h"
#include "ui/data_exchange.h"
#include "ui/list_box.h"

class AdvEntryList;
class QCheckBox;
class QLabel;

class ADV_Options : public CDatabasePage {
    Q_OBJECT

public:
    ADV_Options();

    void EnterDirectory();
    void ChangeDrive();
    void CopyCheckBoxes();

    static constexpr unsigned kHelpContext = 30000;

protected:
    void onInitDialog() override;

private:
    // The working copy becomes the model's directory and the process's
    // current directory, and its subdirectories are listed.
    void StoreDirectory(const std::string& path);
    void ListDirectory();

    std::string m_strDirectory;
    bool m_bNoRecurse = false;
    bool m_bFakeIQuery = false;

    ui::ComboBox* m_drives;
    QLabel* m_path;
    ui::ListBox* m_directories;
    QCheckBox* m_noRecurse;
    QCheckBox* m_fakeIQuery;
    AdvEntryList* m_sortList;
    AdvEntryList* m_bogusList;
    ui::DataExchange m_exchange;
};
