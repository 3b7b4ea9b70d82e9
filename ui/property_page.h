// One page of a PropertySheet. A page builds its controls in its constructor;
// the sheet then calls the operations below as the page's window is created
// (first activation), activated, left, applied, cancelled and destroyed
// (sheet closed).
#pragma once

#include <QWidget>
#include <map>

namespace ui {

class PropertySheet;

class PropertyPage : public QWidget {
    Q_OBJECT

public:
    explicit PropertyPage(const QString& title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    PropertySheet* sheet() const { return sheet_; }

    // The page's dialog help identifier (F1 help of the sheet uses it).
    unsigned helpId() const { return helpId_; }
    void setHelpId(unsigned helpId) { helpId_ = helpId; }

    // Marks the page changed or unchanged in its sheet, which enables the
    // sheet's Apply Now button while any of its pages is changed.
    void setModified(bool changed);
    bool isModified() const { return modified_; }

    // A periodic timer of the page: answers `id`, or 0 when it was not made.
    int setTimer(int id, int periodMs);
    void killTimer(int id);
    bool hasTimer(int id) const { return timers_.count(id) != 0; }
    // The period of timer `id` in milliseconds, or 0 when it does not run.
    int timerPeriod(int id) const;

    // Called by the sheet.
    virtual void onInitDialog() {}
    virtual bool onSetActive() { return true; }
    // Answers false to keep the page in front (invalid input).
    virtual bool onKillActive() { return true; }
    // Answers false to keep the sheet open.
    virtual bool onApply() { return true; }
    virtual bool onQueryCancel() { return true; }
    virtual void onCancel() {}
    virtual void onDestroy() {}
    virtual void onTimer(int /*id*/) {}
    // Called by the sheet each time the page becomes the active page, before
    // onSetActive: what every page of a panel does on activation.
    virtual void onActivating() {}

    bool isCreated() const { return created_; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    friend class PropertySheet;
    void createWindow();
    void destroyWindow();

    QString title_;
    PropertySheet* sheet_ = nullptr;
    unsigned helpId_ = 0;
    bool modified_ = false;
    bool created_ = false;
    struct Timer {
        int qtId;
        int periodMs;
    };
    std::map<int, Timer> timers_; // by page timer id
};

} // namespace ui
