// corvane check, init and save: the boot configuration as a database panel
// reads and writes it, for scripts and for servers without a display.
#include "arguments.h"
#include "commands.h"
#include "model/boot_file.h"
#include "model/named_conf.h"
#include "model/record.h"
#include "model/zone.h"
#include "model/zone_check.h"
#include "platform/environment.h"
#include "platform/machine_root.h"
#include "platform/settings_store.h"
#include "ports.h"
#include "server_check.h"
#include "zone_report.h"

#include <algorithm>
#include <arpa/inet.h>
#include <iostream>
#include <optional>

namespace {

// RunSaveCommand gives this title to the model before it saves; check writes nothing back and sets
// none.
constexpr const char* kPanelTitle = "'Corvane Database' control panel applet";
// The "Generate C Class" value at which RunSaveCommand stops, before it loads or writes anything.
constexpr std::uint32_t kNoPanel = 255;

// What the three commands share at the end of their help.
#define ROOT_OPTION_HELP                                                                           \
    "options:\n"                                                                                   \
    "  --root DIR  the machine root; else $SystemRoot, else $CORVANE_ROOT, else\n"                 \
    "              ~/.local/share/corvane (made from the demo root on first use)\n"

// ROOT_OPTION_HELP is a macro so that the preprocessor can join its text to the literals around
// it. It opens with the "options:" heading, so it has to stand before the command's own options.
const char* const kCheckUsage =
    "usage: corvane check [--server] [--root DIR]\n"
    "\n"
    "Loads the boot file named.boot of the machine root and every zone it names, as a\n"
    "database panel does. Prints one line for each primary zone, and names on\n"
    "standard error, zone by zone, what the server would refuse (no SOA or NS at the\n"
    "top, CNAME beside other data, types it refuses, a file that cannot be read) or\n"
    "warn about, the lines kept as read or left out, and the reader's messages.\n"
    "\n" ROOT_OPTION_HELP
    "  --server    also run named-checkzone -i local on each primary zone and\n"
    "              named-checkconf on the boot file's translation\n"
    "  -h, --help  show this text\n"
    "\n"
    "exit status: 0 clean, 1 warnings only, 2 errors (the server would refuse a zone,\n"
    "a file cannot be read) or a usage error\n";

// The port arithmetic told here is done in PortsOfNewRoot with kControlPortDistance; a change of
// one needs the other.
const char* const kInitUsage =
    "usage: corvane init [--port N] [--root DIR]\n"
    "\n"
    "Creates a machine root from the demo root: a small named.boot, a few zone files,\n"
    "the root hints and the settings, with this machine's host name and domain, and\n"
    "the service's commands set to run BIND 9 through this tool. The directory must\n"
    "be missing or empty. Its service listens on 127.0.0.1, on two ports free at\n"
    "this moment (\"Listen Port\" and \"Control Port\" of the service key).\n"
    "\n" ROOT_OPTION_HELP "  --port N    the listen port N and the control port N + 900 (N - 900\n"
    "              when that is no port)\n"
    "  -h, --help  show this text\n"
    "\n"
    "exit status: 0 created, 1 the root cannot be created, 2 usage error\n";

const char* const kSaveUsage =
    "usage: corvane save [--beginner] [--root DIR]\n"
    "\n"
    "Loads the configuration of the machine root and saves it as the advanced\n"
    "panel's Apply does: every zone file and named.boot, each through a temporary\n"
    "file. With --beginner it saves as the beginner panel does, which also rebuilds\n"
    "the reverse zones of the hosts' addresses.\n"
    "\n" ROOT_OPTION_HELP "  --beginner  save as the beginner panel does\n"
    "  -h, --help  show this text\n"
    "\n"
    "exit status: 0 saved, 1 the configuration cannot be loaded or saved (or the\n"
    "database panels are turned off), 2 usage error\n";

// Parses the options; answers the exit status when the command cannot go on.
std::optional<int> ParseOptions(const Words& words, const std::set<std::string>& flags,
                                const char* usage, Arguments& arguments,
                                const std::set<std::string>& withValue = {"--root"}) {
    // The result goes into the caller's object, which has to outlive this call because the
    // commands ask it for their flags and values later.
    arguments = ParseArguments(words, withValue, flags);
    if (!arguments.error.empty())
        return UsageError(arguments.error);
    // Help comes after the check for parse errors but before the one for stray words, so "check
    // extra --help" still prints the help, while an error from the parser wins over it.
    if (arguments.help) {
        std::cout << usage;
        return 0;
    }
    if (!arguments.positional.empty())
        return UsageError("unexpected argument '" + arguments.positional[0] + "'");
    return std::nullopt;
}

// ParseOptions, then the machine root is selected (and SystemRoot set).
std::optional<int> Prepare(const Words& words, const std::set<std::string>& flags,
                           const char* usage, Arguments& arguments) {
    // A status here ends the command before any root is selected, so asking for help or mistyping
    // an option does not create the per-user root.
    if (auto status = ParseOptions(words, flags, usage, arguments))
        return status;
    std::string error;
    // Without --root the value is empty, and the selection falls back on the environment as the
    // help text tells.
    if (!platform::SelectMachineRoot(arguments.value("--root"), error)) {
        std::cerr << "corvane: " << error << '\n';
        return 1;
    }
    return std::nullopt;
}

// The reader's texts may end in a line feed of their own.
void PrintLine(std::ostream& out, std::string text) {
    // Takes off one line feed at most, since one is added below; a text that ends in two still
    // leaves an empty line. An empty text prints as an empty line.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    out << text << '\n';
}

// The caller must have ruled out a negative count first, which stands for a file that could not be
// read. The line goes to standard output, apart from the findings on standard error, so a script
// can read the two separately.
void PrintZoneLine(const CZone& zone, int rejected) {
    std::cout << zone.fileName << ": " << zone.records.GetCount() << " records, " << rejected
              << " rejected lines, serial " << zone.serial << ", default TTL " << zone.defaultTtl
              << '\n';
}

// The model of a save lives until the process ends, which takes back its
// memory at once: destroying a hundred thousand records one by one takes a
// while. A process runs one command.
CBootFile& ModelKeptToTheEnd() {
    // A static pointer rather than a static object: the object's destructor would run at exit, the
    // pointer's target is left alone. A second call would answer the same model with whatever the
    // first use loaded into it.
    static CBootFile* const model = new CBootFile;
    return *model;
}

} // namespace

// What the boot file gives a zone that a save leaves alone: another class,
// or a file the save does not write.
int CheckZoneLine(const CZone& zone) {
    // Both conditions can hold for one zone; each then prints its own line, and the status is
    // still just a warning.
    int status = kExitClean;
    if (!zone.InternetClass()) {
        std::cerr << "corvane: named.boot: warning: " << OtherClassProblem(zone) << '\n';
        status = kExitWarnings;
    }
    if (!zone.WhyFileIsLeft().empty()) {
        std::cerr << "corvane: " << zone.fileName << ": warning: the zone " << zone.domain
                  << " is not written by a save: " << zone.WhyFileIsLeft() << '\n';
        status = kExitWarnings;
    }
    return status;
}

// Only primary zones are this server's own data: root hints carry record
// types the system does not know, and a secondary's backup file is not there
// before its first transfer.
int CheckBootZone(CZone& zone, bool server) {
    // The load comes first because the findings and the printed counts are taken from the loaded
    // zone. It answers the number of rejected lines, or a negative number when the file cannot be
    // read.
    const int rejected = zone.Load();
    const int status = CheckZoneLine(zone);
    // For the other kinds the result of the load is dropped: an unreadable file of a secondary is
    // no error, and only the warnings of CheckZoneLine count.
    if (zone.kind != kZonePrimary)
        return status;
    const std::string name = zone.domain == "." ? "." : zone.domain;
    // An unreadable file ends the checks for this zone, as there are no records to count or judge
    // and nothing for the server's checker to add. The reader's own text follows in brackets when
    // it left one.
    if (rejected < 0) {
        std::cerr << "corvane: " << name << ": " << zone.fileName << ": "
                  << ProblemText(ZoneProblem::FileUnreadable)
                  << (zone.lastErrorText.empty() ? "" : " (" + zone.lastErrorText + ")") << '\n';
        return kExitErrors;
    }
    PrintZoneLine(zone, rejected);
    // The status of the zone line is carried along, so a zone without findings of its own still
    // reports the earlier warning.
    const int found = Worse(status, ReportFindings(name, CheckZone(zone)));
    return server ? Worse(found, ServerCheckZone(zone)) : found;
}

// Gathers one exit status over the reader's messages, every zone and, with --server, the
// translated configuration. A bad zone does not stop the loop, so one run shows the problems of
// all zones.
int RunCheckCommand(const Words& words) {
    Arguments arguments;
    if (auto status = Prepare(words, {"--server"}, kCheckUsage, arguments))
        return *status;
    CBootFile model;
    // The answer is kept rather than acted on at once: the messages are printed first, and the
    // zones that did get into the model are still checked.
    const bool read = model.LoadDefault();
    int status = kExitClean;
    for (const std::string& problem : model.problems) {
        PrintLine(std::cerr, "corvane: " + problem);
        status = kExitWarnings;
    }
    // Set after the loop over the messages, which would otherwise lower the error to a warning.
    if (!read)
        status = kExitErrors;
    for (int i = 0; i < model.zones.GetCount(); ++i)
        status = Worse(status,
                       CheckBootZone(*ElementAt<CZone>(model.zones, i), arguments.has("--server")));
    // Only a boot file that was read is translated; a partial model would give a configuration
    // that says little about the real one.
    if (read && arguments.has("--server"))
        status = Worse(status, ServerCheckConf(model));
    return status;
}

// Selecting the per-user root would create it from the demo root already, so
// init names that root itself and creates it only here.
std::optional<std::string> RootToCreate(const Arguments& arguments, std::string& error) {
    struct Source {
        const char* variable;
        const char* suffix;
    };
    // Tried in this order, and the first that is set and not empty wins. The first two name the
    // root itself, the last two a directory above it: XDG_DATA_HOME=/srv/data gives
    // /srv/data/corvane.
    constexpr Source kSources[] = {{"SystemRoot", ""},
                                   {"CORVANE_ROOT", ""},
                                   {"XDG_DATA_HOME", "/corvane"},
                                   {"HOME", "/.local/share/corvane"}};
    // A --root that was given ends the search before the first variable is looked at.
    std::optional<std::string> root = arguments.value("--root");
    for (const Source& source : kSources) {
        if (root)
            break;
        const auto value = platform::GetEnvironment(source.variable);
        if (value && !value->empty())
            root = *value + source.suffix;
    }
    if (!root) {
        error = "No machine root: give --root DIR, or set SystemRoot, CORVANE_ROOT or HOME";
        return std::nullopt;
    }
    // With a root always named here, the selection has no need to fall back on the per-user one;
    // the directory itself is made later, by CreateMachineRoot.
    return platform::SelectMachineRoot(root, error);
}

constexpr std::uint32_t kControlPortDistance = 900;

// The ports of a new root: the ones asked for, or two free ones.
std::optional<PortPair> PortsOfNewRoot(const Arguments& arguments, std::string& error) {
    // A port that was asked for is only checked for its range, not for whether it is free; only
    // drawn ports are probed.
    const auto asked = arguments.value("--port");
    if (!asked)
        return FreePorts(htonl(INADDR_LOOPBACK));
    // At most five digits, so std::stoul cannot overflow: the largest input is 99999, which the
    // range check below turns away. Signs, spaces and an empty value fail here and become port 0,
    // which the same check refuses.
    const bool digits = !asked->empty() && asked->size() <= 5 &&
                        asked->find_first_not_of("0123456789") == std::string::npos;
    const std::uint32_t port = digits ? static_cast<std::uint32_t>(std::stoul(*asked)) : 0;
    if (port == 0 || port > 65535) {
        error = "--port " + *asked + " is not a port";
        return std::nullopt;
    }
    // Port 5300 gives 6200. The last port that can go up is 64635, which gives 65535; 64636 goes
    // down instead, to 63736. The subtraction cannot fall below zero, as it is reached only by
    // ports above 64635.
    const std::uint32_t control = port + kControlPortDistance <= 65535
                                      ? port + kControlPortDistance
                                      : port - kControlPortDistance;
    return PortPair{port, control};
}

// The ports are settled before the root is touched, so a bad --port leaves no directory behind.
// The root is created next, and the ports are written last, into the settings it brought along.
int RunInitCommand(const Words& words) {
    Arguments arguments;
    if (auto status = ParseOptions(words, {}, kInitUsage, arguments, {"--root", "--port"}))
        return *status;
    std::string error;
    const auto ports = PortsOfNewRoot(arguments, error);
    // FreePorts has no error text to give, so an empty error means that the draw found nothing,
    // while a filled one is about the --port value.
    if (!ports)
        return UsageError(error.empty() ? "no two free ports found on 127.0.0.1" : error);
    const auto root = RootToCreate(arguments, error);
    if (!root || !platform::CreateMachineRoot(*root, error)) {
        std::cerr << "corvane: " << error << '\n';
        return 1;
    }
    // Opened only now, since the service key is part of the settings that CreateMachineRoot puts
    // in place.
    const auto key = platform::SettingsKey::Open(platform::kServiceKeyPath);
    if (!key || !key->WriteDword("Listen Port", ports->listen) ||
        !key->WriteDword("Control Port", ports->control)) {
        std::cerr << "corvane: cannot write the ports into " << platform::SettingsFilePath()
                  << '\n';
        return 1;
    }
    std::cout << "created " << *root << " (listen port " << ports->listen << ", control port "
              << ports->control << ")\n";
    return 0;
}

// Refuses in turn a missing service key, panels that are turned off and a configuration that does
// not load, all before Save can replace a file. Status 1 covers these, a failed save and a save
// that had to leave a read-only file.
int RunSaveCommand(const Words& words) {
    Arguments arguments;
    if (auto status = Prepare(words, {"--beginner"}, kSaveUsage, arguments))
        return *status;
    const auto key = platform::SettingsKey::Open(platform::kServiceKeyPath);
    if (!key) {
        std::cerr << "corvane: the settings key " << platform::kServiceKeyPath
                  << " does not exist\n";
        return 1;
    }
    // A missing value counts as 0, which sets reverseClassC to 1 below; 1 to 254 set it to 0, and
    // 255 ends the command.
    const std::uint32_t mode = key->ReadDword("Generate C Class").value_or(0);
    if (mode == kNoPanel) {
        std::cerr << "corvane: the database panels are turned off (\"Generate C Class\" is 255)\n";
        return 1;
    }
    CBootFile& model = ModelKeptToTheEnd();
    if (!model.LoadDefault()) {
        PrintLine(std::cerr, "corvane: " + model.lastErrorText);
        return 1;
    }
    // Title and reverse mode are set between the load and the save, so that Save finds them
    // whatever the load left in the model.
    model.title = kPanelTitle;
    model.reverseClassC = mode == 0 ? 1 : 0;
    if (!model.Save(arguments.has("--beginner") ? 1 : 0))
        return 1;
    // Done, with warnings: a read-only zone file was left as it was.
    return model.keptReadOnly.empty() ? 0 : 1;
}
