/*
 * Keeps a page's changed flag, timers and created state for its sheet. Timers go by the page's own
 * ids, mapped to Qt's; timerEvent maps them back before calling onTimer. createWindow and
 * destroyWindow pair up, and repeating either does nothing.
 */
#include "ui/property_page.h"

#include "ui/property_sheet.h"

#include <QTimerEvent>

namespace ui {

PropertyPage::PropertyPage(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title) {}

void PropertyPage::setModified(bool changed) {
    modified_ = changed;
    if (sheet_ != nullptr)
        sheet_->pageModifiedChanged();
}

int PropertyPage::setTimer(int id, int periodMs) {
    // An id has one timer at most: setting it again replaces the running one.
    killTimer(id);
    const int qtId = startTimer(periodMs);
    if (qtId == 0)
        return 0;
    timers_[id] = {qtId, periodMs};
    return id;
}

int PropertyPage::timerPeriod(int id) const {
    const auto found = timers_.find(id);
    return found == timers_.end() ? 0 : found->second.periodMs;
}

void PropertyPage::killTimer(int id) {
    const auto found = timers_.find(id);
    if (found == timers_.end())
        return;
    QObject::killTimer(found->second.qtId);
    timers_.erase(found);
}

void PropertyPage::timerEvent(QTimerEvent* event) {
    for (const auto& [id, timer] : timers_) {
        if (timer.qtId == event->timerId()) {
            onTimer(id);
            // Leaves at once: onTimer may have set or killed timers, which changes the map being
            // walked.
            return;
        }
    }
    QWidget::timerEvent(event);
}

void PropertyPage::createWindow() {
    if (created_)
        return;
    created_ = true;
    onInitDialog();
}

void PropertyPage::destroyWindow() {
    if (!created_)
        return;
    created_ = false;
    onDestroy();
    // After onDestroy, so that timers set there are stopped too.
    while (!timers_.empty())
        killTimer(timers_.begin()->first);
}

} // namespace ui
