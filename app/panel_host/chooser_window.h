// The host's window when no panel is named: one button per panel with the
// host's texts; a click runs that panel's entry point.
#pragma once

#include "panel_library.h"

#include <QWidget>

class ChooserWindow : public QWidget {
    Q_OBJECT

public:
    explicit ChooserWindow(const PanelLibrary& library, QWidget* parent = nullptr);

private:
    const PanelLibrary& library_;
};
