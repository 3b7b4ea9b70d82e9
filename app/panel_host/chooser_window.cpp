/*
 * Builds a window with one row per panel, a button beside its description, and a Close button
 * beneath. A click looks up the panel's entry point by name in the panel library and calls it, or
 * shows an error box when there is none. The library is held by reference and must outlive the
 * window.
 */
#include "chooser_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The entry is the exact symbol name that is looked up in the library.
struct Choice {
    const char* name;
    const char* description;
    const char* entry;
};

// The host's texts.
const Choice kChoices[] = {
    {"DNS Database (Beginner)", "Configures the Domain Name Server Databases",
     "CallDNSBeginnerPanel"},
    {"DNS Database (Advanced)", "Configures the Domain Name Server Databases in detail",
     "CallDNSExpertPanel"},
    {"DNS Controls", "Starts, stops and controls the Domain Name Server", "CallDNSServicePanel"},
};

} // namespace

ChooserWindow::ChooserWindow(const PanelLibrary& library, QWidget* parent)
    : QWidget(parent), library_(library) {
    setWindowTitle(QStringLiteral("Corvane Panels"));
    auto* layout = new QGridLayout(this);
    int row = 0;
    for (const Choice& choice : kChoices) {
        auto* button = new QPushButton(QString::fromLatin1(choice.name), this);
        button->setMinimumWidth(200);
        layout->addWidget(button, row, 0);
        layout->addWidget(new QLabel(QString::fromLatin1(choice.description), this), row, 1);
        const std::string entryName = choice.entry;
        connect(button, &QPushButton::clicked, this, [this, entryName] {
            // Looked up at each click, so a missing entry point is told only when its button is
            // pressed and the other panels stay usable.
            const PanelLibrary::Entry entry = library_.entry(entryName);
            if (entry == nullptr) {
                QMessageBox::critical(this, windowTitle(),
                                      QStringLiteral("The panel library has no %1.")
                                          .arg(QString::fromStdString(entryName)));
                return;
            }
            entry();
        });
        ++row;
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, row, 1, Qt::AlignRight);
}
