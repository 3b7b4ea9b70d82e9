// corvane-panel [--root DIR] [beginner|expert|controls|wizard]
//
// Stands for the control-panel applet: loads the panel library, looks up the
// entry point of the named panel and calls it; without a name it shows a
// chooser. It needs a display (or QT_QPA_PLATFORM, such as offscreen).
#include "chooser_window.h"
#include "panel_library.h"
#include "platform/data_directory.h"
#include "platform/environment.h"
#include "platform/machine_root.h"
#include "platform/product.h"

#include <QApplication>
#include <iostream>
#include <map>
#include <optional>
#include <string>

namespace {

// Maps the panel words of the command line to symbol names in the library. ParseArguments accepts
// only these keys, which is why main can use at() without a check.
const std::map<std::string, std::string> kEntries = {
    {"beginner", "CallDNSBeginnerPanel"},
    {"expert", "CallDNSExpertPanel"},
    {"controls", "CallDNSServicePanel"},
    {"wizard", "CallDNSWizard"},
};

const char* const kUsage = "usage: corvane-panel [--root DIR] [beginner|expert|controls|wizard]\n"
                           "       corvane-panel --help | --version\n";

const char* const kHelp =
    "\n"
    "Opens a panel of the Corvane DNS server on a machine root: the beginner or\n"
    "the advanced database panel, which edit named.boot and the zone files, or\n"
    "the controls panel, which drives the service. Without a panel it shows a\n"
    "chooser.\n"
    "\n"
    "options:\n"
    "  --root DIR  the machine root; else $SystemRoot, else $CORVANE_ROOT, else\n"
    "              ~/.local/share/corvane (made from the demo root on first use)\n"
    "  --help      show this text\n"
    "  --version   show the version, the panel library and the data directory\n"
    "\n"
    "It needs a display; set QT_QPA_PLATFORM=offscreen to run without one.\n"
    "\n"
    "exit status: 0 the panel was shown and closed, 1 the root or the panel\n"
    "library cannot be used, 2 usage error or no display\n";

// When the error is not empty, parsing stopped there and the other fields may be incomplete.
struct Arguments {
    std::optional<std::string> root;
    std::optional<std::string> panel;
    bool help = false;
    bool version = false;
    std::string error;
};

// One option word (and its value); `error` says what is wrong with it.
void TakeOption(int argc, char** argv, int& i, Arguments& arguments) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") {
        arguments.help = true;
    } else if (word == "--version") {
        arguments.version = true;
    } else if (word == "--root" || word.rfind("--root=", 0) == 0) {
        if (arguments.root) {
            arguments.error = "option --root given more than once";
        } else if (word != "--root") {
            // Skips the seven characters of "--root=", so "--root=/srv/demo" gives "/srv/demo". A
            // bare "--root=" gives an empty root, which still counts as given.
            arguments.root = word.substr(7);
        } else if (i + 1 < argc) {
            // Moves the caller's index on, so that the value is not read again as a panel name.
            arguments.root = argv[++i];
        } else {
            arguments.error = "option --root needs a value";
        }
    } else {
        arguments.error = "unknown option " + word;
    }
}

Arguments ParseArguments(int argc, char** argv) {
    Arguments arguments;
    // Stops at the first error, so that a later word cannot replace its message.
    for (int i = 1; i < argc && arguments.error.empty(); ++i) {
        const std::string word = argv[i];
        // A lone "-" is not taken as an option; it falls through and is refused as an unknown
        // panel.
        if (word.size() > 1 && word[0] == '-') {
            TakeOption(argc, argv, i, arguments);
        } else if (kEntries.count(word) == 0) {
            arguments.error = "unknown panel '" + word + "'";
        } else if (arguments.panel) {
            arguments.error = "only one panel can be opened";
        } else {
            arguments.panel = word;
        }
    }
    return arguments;
}

// Asked before QApplication is made, because Qt ends the process when it finds no usable display.
// A variable that is set but empty does not count.
bool HasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const std::optional<std::string> value = platform::GetEnvironment(name);
        if (value && !value->empty())
            return true;
    }
    return false;
}

int Failed(const std::string& error) {
    std::cerr << "corvane-panel: " << error << '\n';
    return 1;
}

// The version, and where the library and the data were found: what an
// installation that does not work needs to be told.
int PrintVersion() {
    std::cout << "corvane-panel (" << platform::g_strProductName << ") "
              << platform::g_strVersionNumber << '\n';
    PanelLibrary library;
    std::string error;
    // A failed open does not end the output: its error takes the place of the library's path, the
    // data directory is still printed, and the exit status becomes 1.
    const bool loaded = library.open(error);
    std::cout << "panel library: " << (loaded ? library.file() : "not found (" + error + ")")
              << '\n'
              << "data directory: " << platform::DataDirectory() << '\n';
    return loaded ? 0 : 1;
}

} // namespace

// Errors in the arguments come before help, so "--help" with an unknown option is a usage error.
// Help and version are answered before the display and the root are looked at, and so work without
// either.
int main(int argc, char** argv) {
    const Arguments arguments = ParseArguments(argc, argv);
    if (!arguments.error.empty()) {
        std::cerr << "corvane-panel: " << arguments.error << '\n' << kUsage;
        return 2;
    }
    if (arguments.help) {
        std::cout << kUsage << kHelp;
        return 0;
    }
    if (arguments.version)
        return PrintVersion();
    if (!HasDisplay()) {
        std::cerr << "corvane-panel: no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n";
        return 2;
    }
    std::string error;
    const std::optional<std::string> root = platform::SelectMachineRoot(arguments.root, error);
    // Either call may fill in the error; the root is checked only once one has been selected.
    if (!root || !platform::CheckMachineRoot(*root, error))
        return Failed(error);

    // Made before the library is opened and a panel is called, since Qt widgets need an
    // application object. The order of declaration also matters at the end: the chooser goes
    // first, then the library is closed, then the application goes.
    QApplication application(argc, argv);
    PanelLibrary library;
    if (!library.open(error))
        return Failed(error);
    if (arguments.panel) {
        const std::string& name = kEntries.at(*arguments.panel);
        const PanelLibrary::Entry entry = library.entry(name);
        if (entry == nullptr)
            return Failed("the panel library has no " + name);
        // No event loop is run here for a named panel: the program ends with 0 as soon as the
        // entry point returns. Only the chooser uses application.exec().
        entry();
        return 0;
    }
    ChooserWindow chooser(library);
    chooser.show();
    return application.exec();
}
