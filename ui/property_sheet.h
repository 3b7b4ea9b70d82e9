// A modal tabbed sheet of PropertyPages with the standard buttons OK, Cancel
// and Apply Now, each shown when its bit is in the button mask, and a Help
// button when a help handler is set. Pages are created (onInitDialog) when
// first activated, the first one when the sheet opens, and destroyed
// (onDestroy) when the sheet closes. The sheet opens at the size its pages
// and its tab titles need.
#pragma once

#include "ui/property_page.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QPushButton;
class QTabWidget;

namespace ui {

enum SheetButton : unsigned { kSheetOk = 1, kSheetCancel = 2, kSheetApply = 4 };

class PropertySheet : public QDialog {
    Q_OBJECT

public:
    explicit PropertySheet(const QString& title, QWidget* parent = nullptr);
    ~PropertySheet() override;

    // The sheet takes the page (as its child widget).
    void addPage(std::unique_ptr<PropertyPage> page);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* page(int index) const;
    int activeIndex() const;
    PropertyPage* activePage() const;
    // Activates a page as a click on its tab does; answers false when the
    // page in front refused to be left.
    bool setActivePage(int index);

    // Which standard buttons exist: a mask of SheetButton bits.
    void setButtonMask(unsigned mask);
    QPushButton* button(SheetButton which) const;
    QPushButton* helpButton() const { return help_; }
    QTabWidget* tabs() const { return tabs_; }

    // Help (the Help button and F1) calls `handler`.
    void setHelpHandler(std::function<void()> handler);

    // Adds a separator and an entry to the sheet's context menu.
    void addMenuCommand(const QString& text, std::function<void()> command);
    // The context menu as it would open (tests read its entries).
    std::unique_ptr<QMenu> makeContextMenu();

    // Presses a standard button as the user would.
    void pressOk();
    void pressCancel();
    void pressApply();

    void pageModifiedChanged();

    // Counts the sheets' applies in this process: the pages applied by one
    // press of OK or Apply Now see the same number.
    static unsigned applyRound() { return applyRound_; }

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    void reject() override;

private:
    bool applyPages();
    void tabChosen(int index);
    void destroyPages();

    QTabWidget* tabs_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
    QPushButton* help_;
    std::vector<PropertyPage*> pages_;
    std::function<void()> helpHandler_;
    std::vector<std::pair<QString, std::function<void()>>> menuCommands_;
    static unsigned applyRound_;
    int shownIndex_ = -1;
    bool switching_ = false;
};

} // namespace ui
