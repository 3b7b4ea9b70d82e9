/*
 * Runs the life of a tabbed dialog and its pages. A tab change reaches tabChosen, which asks the
 * shown page to let go, then creates the new page if needed and activates it; shownIndex_ holds
 * the page last activated, or -1 while there is none. OK and Apply Now first ask the active page
 * through onKillActive and then apply the created pages. Accepting and rejecting both end in done,
 * which destroys the pages before the dialog closes.
 */
#include "ui/property_sheet.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

unsigned PropertySheet::applyRound_ = 0;

PropertySheet::PropertySheet(const QString& title, QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)), ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)), apply_(new QPushButton(tr("&Apply Now"), this)),
      help_(new QPushButton(tr("Help"), this)) {
    setWindowTitle(title);
    // Every tab title shows whole: the sheet is as wide as its tabs need,
    // never cut down to scroll arrows.
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ok_, cancel_, apply_, help_}) {
        // With auto-default off, a focused button does not take the Enter key's default away from
        // OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    ok_->setDefault(true);
    apply_->setEnabled(false);
    help_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &PropertySheet::pressOk);
    connect(cancel_, &QPushButton::clicked, this, &PropertySheet::pressCancel);
    connect(apply_, &QPushButton::clicked, this, &PropertySheet::pressApply);
    connect(help_, &QPushButton::clicked, this, [this] {
        if (helpHandler_)
            helpHandler_();
    });
    connect(tabs_, &QTabWidget::currentChanged, this, &PropertySheet::tabChosen);
}

PropertySheet::~PropertySheet() {
    // Covers a sheet deleted without done; the pages are child widgets and still exist here. After
    // done this finds no created page and does nothing more.
    destroyPages();
}

void PropertySheet::addPage(std::unique_ptr<PropertyPage> page) {
    page->sheet_ = this;
    pages_.push_back(page.get());
    // Read before release() empties the pointer: the order in which addTab's arguments are
    // evaluated is not fixed.
    const QString title = page->title();
    tabs_->addTab(page.release(), title);
}

PropertyPage* PropertySheet::page(int index) const {
    return (index >= 0 && index < pageCount()) ? pages_[index] : nullptr;
}

int PropertySheet::activeIndex() const {
    return tabs_->currentIndex();
}

PropertyPage* PropertySheet::activePage() const {
    return page(activeIndex());
}

bool PropertySheet::setActivePage(int index) {
    if (page(index) == nullptr)
        return false;
    tabs_->setCurrentIndex(index);
    // tabChosen has already run by now and may have turned the tabs back: if page 0 refuses to be
    // left for page 2, the index is 0 again and the answer is false.
    return activeIndex() == index;
}

void PropertySheet::setButtonMask(unsigned mask) {
    // Mask 5 (1 + 4) shows OK and Apply Now and hides Cancel.
    ok_->setVisible(mask & kSheetOk);
    cancel_->setVisible(mask & kSheetCancel);
    apply_->setVisible(mask & kSheetApply);
}

QPushButton* PropertySheet::button(SheetButton which) const {
    switch (which) {
    case kSheetOk:
        return ok_;
    case kSheetCancel:
        return cancel_;
    case kSheetApply:
        return apply_;
    }
    return nullptr;
}

void PropertySheet::setHelpHandler(std::function<void()> handler) {
    helpHandler_ = std::move(handler);
    help_->setVisible(static_cast<bool>(helpHandler_));
}

void PropertySheet::addMenuCommand(const QString& text, std::function<void()> command) {
    menuCommands_.emplace_back(text, std::move(command));
}

std::unique_ptr<QMenu> PropertySheet::makeContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    for (const auto& [text, command] : menuCommands_) {
        menu->addSeparator();
        connect(menu->addAction(text), &QAction::triggered, this, command);
    }
    return menu;
}

void PropertySheet::pressOk() {
    PropertyPage* active = activePage();
    if (active != nullptr && !active->onKillActive())
        return;
    if (!applyPages())
        return;
    accept();
}

void PropertySheet::pressApply() {
    PropertyPage* active = activePage();
    if (active != nullptr && !active->onKillActive())
        return;
    applyPages();
}

void PropertySheet::pressCancel() {
    reject();
}

// The Cancel button, Escape and closing the window all arrive here. Only the active page can
// refuse; after that each created page gets onCancel.
void PropertySheet::reject() {
    PropertyPage* active = activePage();
    if (active != nullptr && active->isCreated() && !active->onQueryCancel())
        return;
    for (PropertyPage* each : pages_) {
        if (each->isCreated())
            each->onCancel();
    }
    QDialog::reject();
}

void PropertySheet::done(int result) {
    // Comes first, so that onDestroy has run by the time the dialog sends its finished signal.
    destroyPages();
    QDialog::done(result);
}

bool PropertySheet::applyPages() {
    ++applyRound_;
    // A page that could not apply what it holds marks itself changed again.
    for (PropertyPage* each : pages_)
        each->modified_ = false;
    // Pages not yet created are skipped. If page 1 of pages 0 to 2 refuses, page 0 has already
    // been applied and page 2 is not asked.
    for (int i = 0; i < pageCount(); ++i) {
        if (pages_[i]->isCreated() && !pages_[i]->onApply()) {
            setActivePage(i);
            pageModifiedChanged();
            return false;
        }
    }
    pageModifiedChanged();
    return true;
}

void PropertySheet::pageModifiedChanged() {
    bool anyModified = false;
    for (const PropertyPage* each : pages_)
        anyModified = anyModified || each->isModified();
    apply_->setEnabled(anyModified);
}

void PropertySheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Tab changes are ignored while the sheet is hidden, so the current page is activated here. A
    // later show without done finds shownIndex_ set and leaves the page alone.
    if (shownIndex_ < 0 && activePage() != nullptr)
        tabChosen(activeIndex());
}

void PropertySheet::tabChosen(int index) {
    if (switching_ || !isVisible() || index == shownIndex_)
        return;
    PropertyPage* previous = page(shownIndex_);
    if (previous != nullptr && !previous->onKillActive()) {
        // The tab widget has already switched, so it is switched back; the flag makes tabChosen
        // ignore the signal this sends.
        switching_ = true;
        tabs_->setCurrentIndex(shownIndex_);
        switching_ = false;
        return;
    }
    PropertyPage* next = page(index);
    if (next == nullptr)
        return;
    shownIndex_ = index;
    next->createWindow();
    next->onActivating();
    next->onSetActive();
}

void PropertySheet::destroyPages() {
    for (PropertyPage* each : pages_)
        each->destroyWindow();
    // Lets a sheet that is shown again create and activate its page anew.
    shownIndex_ = -1;
}

void PropertySheet::contextMenuEvent(QContextMenuEvent* event) {
    if (menuCommands_.empty())
        return QDialog::contextMenuEvent(event);
    // The temporary owns the menu until exec returns.
    makeContextMenu()->exec(event->globalPos());
}

void PropertySheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && helpHandler_) {
        helpHandler_();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
