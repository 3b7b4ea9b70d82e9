/*
 * Watches the service through a repeating timer and carries out start, stop and restart. A tick
 * runs RefreshStatus, which asks for the service's state and lists new event log records, and then
 * emits timerTicked. Status text travels through m_strStatus and m_exchange to the label, while
 * icon and buttons are set directly. The click handlers disable buttons and leave it mostly to a
 * later refresh to enable them again. The reading position in the log is kept in three globals,
 * g_nEventCursor, g_nEventRecords and g_bSkipFirstEvent, which have to change together.
 */
#include "pages/controls/ctrl_status.h"

#include "pages/controls/status_lights.h"
#include "panel/invocation_state.h"
#include "panel/service_channel.h"
#include "panel/service_events.h"
#include "ui/message_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {

const char* const kTitle = "Status";
const char* const kStartText = "Start";
const char* const kStopText = "Stop";
const char* const kRestartText = "Restart";
// The list has no label of its own: the name screen readers give it.
const char* const kEventListName = "Service messages";
const char* const kEventBoxCaption = "Event Viewer Message";
const char* const kGettingStatusText = "Getting service status...";
const char* const kAlreadyRunningText = "Corvane already running !";
const char* const kCannotStartText = "Unable to start the Corvane";
const char* const kNoManagerText = "Unable to open Service Control Manager";
const char* const kNoServiceText = "Unable to access Corvane";
// One asterisk marks a service that did not answer; the text for a reported stop has two, so the
// cases can be told apart on screen.
const char* const kNotAnsweringText = "Corvane stopped *";
const char* const kUnknownStateText = "Error, result code unknown ?!?";
const char* const kRefusedText = "Requested operation refused";
const char* const kCannotStopText = "Unable to stop Corvane";
const char* const kStartedText = "Corvane Started\n";
const char* const kStartingText = "Starting Corvane";
const char* const kStoppingText = "Stopping Corvane";

// The restart sequence lets the stopped service settle before starting it.
constexpr std::chrono::milliseconds kRestartPause{1000};
// The list is wide enough for the service's usual messages; longer ones scroll.
constexpr int kEventListColumns = 64;

// What the page shows for one reported state. The two flags say which buttons the state turns on;
// false leaves a button as it is, so the pending states touch none.
struct StateRow {
    std::uint32_t state;
    int iconId;
    const char* text;
    bool start;
    bool stopAndRestart;
};

const StateRow kStateRows[] = {
    {platform::SERVICE_STOPPED, kIconStopped, "Corvane stopped **", true, false},
    {platform::SERVICE_START_PENDING, kIconPending, "Corvane Initialising", false, false},
    {platform::SERVICE_STOP_PENDING, kIconPending, "Corvane Stopping", false, false},
    {platform::SERVICE_RUNNING, kIconRunning, "Corvane Running", false, true},
};

QString StartFailureText(std::uint32_t error) {
    return error == platform::ERROR_SERVICE_ALREADY_RUNNING
               ? QString::fromLatin1(kAlreadyRunningText)
               : QString::fromLatin1(kCannotStartText);
}

} // namespace

CTRLStatus::CTRLStatus()
    : CPanelPage(QString::fromLatin1(kTitle), kHelpContext),
      m_strStatus(QString::fromLatin1(kGettingStatusText)), m_nIconId(kIconStopped),
      m_start(new QPushButton(QString::fromLatin1(kStartText), this)),
      m_stop(new QPushButton(QString::fromLatin1(kStopText), this)),
      m_restart(new QPushButton(QString::fromLatin1(kRestartText), this)),
      m_status(new QLabel(m_strStatus, this)),
      m_list(new ui::ListBox(ui::ItemOrder::Unsorted, this)), m_icon(new QLabel(this)) {
    // All three start disabled; the first interrogation turns on those that fit the state.
    for (QPushButton* button : {m_start, m_stop, m_restart})
        button->setEnabled(false);
    // Set directly, as SetIcon would return early for the id that m_nIconId already holds.
    m_icon->setPixmap(StatusLightIcon(m_nIconId));
    m_status->setMinimumWidth(220);
    m_list->setAccessibleName(QString::fromLatin1(kEventListName));
    m_list->setMinimumWidth(m_list->fontMetrics().averageCharWidth() * kEventListColumns);
    m_list->setTextElideMode(Qt::ElideNone);
    m_exchange.text(m_status, m_strStatus);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_restart);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_icon, 0, 0, Qt::AlignTop);
    layout->addWidget(m_status, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addLayout(buttons, 0, 2, 2, 1);
    layout->addWidget(m_list, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    connect(m_start, &QPushButton::clicked, this, &CTRLStatus::OnStart);
    connect(m_stop, &QPushButton::clicked, this, &CTRLStatus::OnStop);
    connect(m_restart, &QPushButton::clicked, this, &CTRLStatus::OnRestart);
    connect(m_list, &ui::ListBox::lineDoubleClicked, this, &CTRLStatus::OnListDoubleClick);
}

void CTRLStatus::onInitDialog() {
    m_nTimer = setTimer(kRefreshTimer, kRefreshPeriodMs);
}

bool CTRLStatus::onSetActive() {
    RefreshStatus();
    return true;
}

void CTRLStatus::onDestroy() {
    if (m_nTimer != 0)
        killTimer(kRefreshTimer);
    m_nTimer = 0;
}

void CTRLStatus::onTimer(int id) {
    if (id != kRefreshTimer)
        return;
    RefreshStatus();
    emit timerTicked();
}

// A missing handle is reported by its own text. The interrogation depends on the service handle
// alone, so if there is one, its result replaces the text set for a missing manager.
void CTRLStatus::RefreshStatus() {
    if (!g_hSCManager) {
        SetIcon(kIconStopped);
        m_strStatus = QString::fromLatin1(kNoManagerText);
    } else if (!g_hService) {
        SetIcon(kIconStopped);
        m_strStatus = QString::fromLatin1(kNoServiceText);
    }
    if (g_hService)
        ShowInterrogation();
    // After a cleared log the refresh ends before toControls: icon and buttons are already up to
    // date, while the text in m_strStatus waits for the next refresh.
    if (g_hEventLog && !UpdateEventList())
        return;
    m_exchange.toControls();
}

// Sets icon, text and buttons by what an interrogation tells; never disables a
// button, so a button the user may still want stays where the last state left it.
void CTRLStatus::ShowInterrogation() {
    if (!SendServiceControl(platform::SERVICE_CONTROL_INTERROGATE)) {
        SetIcon(kIconStopped);
        m_strStatus = QString::fromLatin1(kNotAnsweringText);
        m_start->setEnabled(true);
        return;
    }
    // The state is looked up only after the interrogation succeeded. One without a row, such as a
    // paused service, falls through to the unknown text and changes no button.
    for (const StateRow& row : kStateRows) {
        if (row.state != g_ServiceStatus.dwCurrentState)
            continue;
        SetIcon(row.iconId);
        m_strStatus = QString::fromLatin1(row.text);
        if (row.start)
            m_start->setEnabled(true);
        if (row.stopAndRestart) {
            m_stop->setEnabled(true);
            m_restart->setEnabled(true);
        }
        return;
    }
    SetIcon(kIconStopped);
    m_strStatus = QString::fromLatin1(kUnknownStateText);
}

bool CTRLStatus::UpdateEventList() {
    const std::uint32_t count = g_hEventLog->NumberOfRecords().value_or(0);
    if (count == g_nEventRecords)
        return true;
    if (count < g_nEventRecords) {
        // The log was cleared: start again from its first record.
        m_list->resetContent();
        // With the skip flag off, the next pass lists record 1 too, as nothing of the new log has
        // been listed yet.
        g_nEventCursor = 1;
        g_nEventRecords = count;
        g_bSkipFirstEvent = false;
        g_hEventLog = platform::EventLog::Open(platform::kCorvaneEventLogName);
        return false;
    }
    ListEventsSince(count);
    return true;
}

// Reads forwards from the cursor to record `count`. The first record of a
// pass is the last one listed by the pass before, which the skip flag keeps
// from being listed twice; a "starting" message restarts the list. Records
// are numbered from 1: a cursor still at 0 (the log was empty when the panel
// opened) reads from the first record, so that no message is lost.
void CTRLStatus::ListEventsSince(std::uint32_t count) {
    // The newest message stays in view unless the user scrolled away from it.
    QScrollBar* scroll = m_list->verticalScrollBar();
    // Taken before lines are added, since they move the maximum.
    const bool following = scroll->value() == scroll->maximum();
    g_nEventCursor = std::max<std::uint32_t>(g_nEventCursor, 1);
    std::optional<platform::EventRecord> record = g_hEventLog->ReadRecord(g_nEventCursor);
    // Records that arrive during the pass lie beyond count and are left for the next one. Example:
    // a pass up to 12 leaves the cursor at 12 and the flag set; with a count of 15 the next pass
    // reads 12 without listing it, then goes on to 13, 14 and 15.
    while (record && record->recordNumber <= count) {
        if (IsServiceMessage(*record)) {
            if (IsStartingMessage(*record)) {
                m_list->resetContent();
                // The flag must go as well: if the starting message is itself the record read
                // twice, the emptied list would otherwise lose it.
                g_bSkipFirstEvent = false;
            }
            if (!g_bSkipFirstEvent)
                m_list->addString(QString::fromStdString(record->text));
        }
        g_bSkipFirstEvent = false;
        ++g_nEventCursor;
        record = g_hEventLog->ReadNext(platform::ReadDirection::Forwards);
    }
    g_bSkipFirstEvent = true;
    g_nEventRecords = count;
    g_nEventCursor = count;
    if (following)
        m_list->scrollToBottom();
}

void CTRLStatus::OnStart() {
    // After a failure Start stays disabled until a refresh finds the service stopped or not
    // answering.
    m_start->setEnabled(false);
    ShowStatus(QString::fromLatin1(kStartingText));
    std::uint32_t error = 0;
    if (!SendServiceStart(error))
        ShowStatus(StartFailureText(error));
}

void CTRLStatus::OnStop() {
    // Both go off, since either would send another stop while this one is under way. A refresh
    // that finds the service running turns them on again, also after a refusal.
    m_stop->setEnabled(false);
    m_restart->setEnabled(false);
    ShowStatus(QString::fromLatin1(kStoppingText));
    if (!SendServiceControl(platform::SERVICE_CONTROL_STOP))
        ShowStatus(QString::fromLatin1(kRefusedText));
}

// Runs the whole sequence before it returns. A step that fails shows its text and ends the
// sequence, and Stop and Restart then stay disabled until a refresh finds the service running.
void CTRLStatus::OnRestart() {
    m_stop->setEnabled(false);
    m_restart->setEnabled(false);
    ShowStatus(QString::fromLatin1(kStoppingText));
    if (!SendServiceControl(platform::SERVICE_CONTROL_STOP)) {
        ShowStatus(QString::fromLatin1(kRefusedText));
        return;
    }
    // A stop request can return before the service has stopped, and a start sent too soon would be
    // answered as already running.
    if (!WaitForServiceState(platform::SERVICE_STOPPED)) {
        ShowStatus(QString::fromLatin1(kCannotStopText));
        return;
    }
    ShowStatus(QString::fromLatin1(kStartingText));
    std::this_thread::sleep_for(kRestartPause);
    std::uint32_t error = 0;
    if (!SendServiceStart(error)) {
        ShowStatus(StartFailureText(error));
        return;
    }
    if (!WaitForServiceState(platform::SERVICE_RUNNING)) {
        ShowStatus(QString::fromLatin1(kCannotStartText));
        return;
    }
    ShowStatus(QString::fromLatin1(kStartedText));
    // The wait has confirmed the running state, so the buttons come back without a refresh.
    m_stop->setEnabled(true);
    m_restart->setEnabled(true);
}

void CTRLStatus::OnListDoubleClick(int line) {
    if (line < 0 || m_list->currentSelection() < 0)
        return;
    ui::ShowMessageBox(m_list->text(m_list->currentSelection()),
                       QString::fromLatin1(kEventBoxCaption), platform::MessageButtons::Ok,
                       platform::MessageIcon::Information);
}

void CTRLStatus::ShowStatus(const QString& text) {
    m_strStatus = text;
    m_exchange.toControls();
    // The restart sequence blocks the thread: show each step as it comes.
    m_status->repaint();
}

void CTRLStatus::SetIcon(int iconId) {
    // The timer sets the icon again on each refresh; an unchanged id returns here and draws no new
    // pixmap.
    if (iconId == m_nIconId)
        return;
    m_nIconId = iconId;
    m_icon->setPixmap(StatusLightIcon(iconId));
}
