// Answering the modal windows that the code under test opens: the window is
// looked at, then closed whatever the look found, so that an expectation
// failing inside can never leave its modal loop running.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testing_support {

// Calls `inspect` with the modal window of the next modal loop (nullptr when
// there is none), then closes that window if `inspect` left it open.
inline void OnNextModal(std::function<void(QWidget*)> inspect) {
    QTimer::singleShot(0, [inspect] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        inspect(modal);
        if (!modal || !modal->isVisible())
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
            dialog->reject();
        else
            modal->close();
    });
}

} // namespace testing_support
