// corvane check, init and save: the boot configuration as a database panel
// reads and writes it, for scripts and for servers without a display.
#include "arguments.h"
#include "commands.h"
#include "model/boot_file.h"
#include "model/named_conf.h"
#include "model/record.h"
#include "model/zone.h"
#include "platform/ascii.h"
#include "platform/environment.h"
#include "platform/machine_root.h"
#include "platform/settings_store.h"

#include <algorithm>
#include <iostream>
#include <optional>

namespace {

constexpr const char* kPanelTitle = "'Corvane Database' control panel applet";
constexpr std::uint32_t kNoPanel = 255;

// What the three commands share at the end of their help.
#define ROOT_OPTION_HELP                                                                           \
    "options:\n"                                                                                   \
    "  --root DIR  the machine root; else $SystemRoot, else $CORVANE_ROOT, else\n"                 \
    "              ~/.local/share/corvane (made from the demo root on first use)\n"

const char* const kCheckUsage =
    "usage: corvane check [--root DIR]\n"
    "\n"
    "Loads the boot file named.boot of the machine root and every zone it names, as a\n"
    "database panel does. Prints the reader's message about the boot file, if any,\n"
    "one line for each primary zone, and a warning for each record that BIND 9\n"
    "refuses to load; a zone file that cannot be read is named on standard error.\n"
    "\n" ROOT_OPTION_HELP "  -h, --help  show this text\n"
    "\n"
    "exit status: 0 no problem, 1 problems found or the root cannot be used,\n"
    "2 usage error\n";

const char* const kInitUsage =
    "usage: corvane init [--root DIR]\n"
    "\n"
    "Creates a machine root from the demo root: a small named.boot, a few zone files,\n"
    "the root hints and the settings, with this machine's host name and domain, and\n"
    "the service's commands set to run BIND 9 through this tool. The directory must\n"
    "be missing or empty.\n"
    "\n" ROOT_OPTION_HELP "  -h, --help  show this text\n"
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
                                const char* usage, Arguments& arguments) {
    arguments = ParseArguments(words, {"--root"}, flags);
    if (!arguments.error.empty())
        return UsageError(arguments.error);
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
    if (auto status = ParseOptions(words, flags, usage, arguments))
        return status;
    std::string error;
    if (!platform::SelectMachineRoot(arguments.value("--root"), error)) {
        std::cerr << "corvane: " << error << '\n';
        return 1;
    }
    return std::nullopt;
}

// The reader's texts may end in a line feed of their own.
void PrintLine(std::ostream& out, std::string text) {
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    out << text << '\n';
}

void PrintZoneLine(const CZone& zone, int rejected) {
    std::cout << zone.fileName << ": " << zone.records.GetCount() << " records, " << rejected
              << " rejected lines, serial " << zone.serial << ", default TTL " << zone.defaultTtl
              << '\n';
}

// Types the system keeps but BIND 9 refuses to load: a zone holding one does
// not load in named at all.
bool RefusedByBind9(int type) {
    constexpr int kRefused[] = {kTypeMd,  kTypeMf,  kTypeNull,  kTypeUinfo,
                                kTypeUid, kTypeGid, kTypeUnspec};
    return std::find(std::begin(kRefused), std::end(kRefused), type) != std::end(kRefused);
}

void WarnAboutRefusedRecords(const CZone& zone) {
    for (int i = 0; i < zone.records.GetCount(); ++i) {
        const CRR& record = *ElementAt<CRR>(zone.records, i);
        if (!RefusedByBind9(record.recordType))
            continue;
        std::cout << zone.fileName << ": warning: " << record.ownerName << " "
                  << platform::UpperAsciiText(record.GetTypeName())
                  << ": BIND 9 refuses to load this type\n";
    }
}

// The model of a save lives until the process ends, which takes back its
// memory at once: destroying a hundred thousand records one by one takes a
// while. A process runs one command.
CBootFile& ModelKeptToTheEnd() {
    static CBootFile* const model = new CBootFile;
    return *model;
}

} // namespace

int RunCheckCommand(const Words& words) {
    Arguments arguments;
    if (auto status = Prepare(words, {}, kCheckUsage, arguments))
        return *status;
    CBootFile model;
    model.LoadDefault();
    bool problems = !model.problems.empty();
    for (const std::string& problem : model.problems)
        PrintLine(std::cout, problem);
    for (int i = 0; i < model.zones.GetCount(); ++i) {
        CZone* zone = ElementAt<CZone>(model.zones, i);
        const int rejected = zone->Load();
        if (!zone->InternetClass()) {
            std::cout << "named.boot: warning: " << OtherClassProblem(*zone) << '\n';
            problems = true;
        }
        if (!zone->WhyFileIsLeft().empty()) {
            std::cout << zone->fileName << ": warning: the zone " << zone->domain
                      << " is not written by a save: " << zone->WhyFileIsLeft() << '\n';
            problems = true;
        }
        // Only primary zones are this server's own data: root hints carry
        // record types the system does not know, and a backup file may
        // not be there yet.
        if (zone->kind != kZonePrimary)
            continue;
        if (rejected < 0) {
            std::cerr << "corvane: cannot read " << zone->fileName
                      << (zone->lastErrorText.empty() ? "" : " (" + zone->lastErrorText + ")")
                      << '\n';
            problems = true;
            continue;
        }
        PrintZoneLine(*zone, rejected);
        for (const KeptLine& line : zone->leftOutLines)
            std::cout << line.fileName << ":" << line.lineNumber << ": warning: " << line.reason
                      << " left out\n";
        WarnAboutRefusedRecords(*zone);
        problems = problems || rejected > 0;
    }
    return problems ? 1 : 0;
}

// Selecting the per-user root would create it from the demo root already, so
// init names that root itself and creates it only here.
std::optional<std::string> RootToCreate(const Arguments& arguments, std::string& error) {
    struct Source {
        const char* variable;
        const char* suffix;
    };
    constexpr Source kSources[] = {{"SystemRoot", ""},
                                   {"CORVANE_ROOT", ""},
                                   {"XDG_DATA_HOME", "/corvane"},
                                   {"HOME", "/.local/share/corvane"}};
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
    return platform::SelectMachineRoot(root, error);
}

int RunInitCommand(const Words& words) {
    Arguments arguments;
    if (auto status = ParseOptions(words, {}, kInitUsage, arguments))
        return *status;
    std::string error;
    const auto root = RootToCreate(arguments, error);
    if (!root || !platform::CreateMachineRoot(*root, error)) {
        std::cerr << "corvane: " << error << '\n';
        return 1;
    }
    std::cout << "created " << *root << '\n';
    return 0;
}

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
    const std::uint32_t mode = key->ReadDword("Generate C Class").value_or(0);
    if (mode == kNoPanel) {
        std::cerr << "corvane: the database panels are turned off (\"Generate C Class\" is 255)\n";
        return 1;
    }
    CBootFile& model = ModelKeptToTheEnd();
    if (!model.LoadDefault()) {
        PrintLine(std::cerr, model.lastErrorText);
        return 1;
    }
    model.title = kPanelTitle;
    model.reverseClassC = mode == 0 ? 1 : 0;
    if (!model.Save(arguments.has("--beginner") ? 1 : 0))
        return 1;
    // Done, with warnings: a read-only zone file was left as it was.
    return model.keptReadOnly.empty() ? 0 : 1;
}
