// corvane-panel [--root DIR] [beginner|expert|controls|wizard]
//
// Stands for the control-panel applet: loads the panel library, looks up the
// entry point of the named panel and calls it; without a name it shows a
// chooser. It needs a display (or QT_QPA_PLATFORM, such as offscreen).
#include "chooser_window.h"
#include "panel_library.h"
#include "platform/environment.h"
#include "platform/machine_root.h"

#include <QApplication>
#include <iostream>
#include <map>
#include <optional>
#include <string>

namespace {

const std::map<std::string, std::string> kEntries = {
    {"beginner", "CallDNSBeginnerPanel"},
    {"expert", "CallDNSExpertPanel"},
    {"controls", "CallDNSServicePanel"},
    {"wizard", "CallDNSWizard"},
};

const char* const kUsage = "usage: corvane-panel [--root DIR] [beginner|expert|controls|wizard]";

struct Arguments {
    std::optional<std::string> root;
    std::optional<std::string> panel;
};

std::optional<Arguments> ParseArguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--root" && i + 1 < argc) {
            arguments.root = argv[++i];
        } else if (kEntries.count(word) != 0 && !arguments.panel) {
            arguments.panel = word;
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

bool HasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const std::optional<std::string> value = platform::GetEnvironment(name);
        if (value && !value->empty())
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> arguments = ParseArguments(argc, argv);
    if (!arguments) {
        std::cerr << kUsage << '\n';
        return 2;
    }
    if (!HasDisplay()) {
        std::cerr << "corvane-panel: no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n";
        return 2;
    }
    std::string error;
    if (!platform::SelectMachineRoot(arguments->root, error)) {
        std::cerr << "corvane-panel: " << error << '\n';
        return 1;
    }

    QApplication application(argc, argv);
    PanelLibrary library;
    if (!library.open(error)) {
        std::cerr << "corvane-panel: " << error << '\n';
        return 1;
    }
    if (arguments->panel) {
        const std::string& name = kEntries.at(*arguments->panel);
        const PanelLibrary::Entry entry = library.entry(name);
        if (entry == nullptr) {
            std::cerr << "corvane-panel: the panel library has no " << name << '\n';
            return 1;
        }
        entry();
        return 0;
    }
    ChooserWindow chooser(library);
    chooser.show();
    return application.exec();
}
