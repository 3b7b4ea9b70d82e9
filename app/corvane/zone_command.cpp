// corvane zone check|normalize: load a zone file as a page would, report on it,
// and write it back as an Apply would.
#include "arguments.h"
#include "commands.h"
#include "model/zone.h"
#include "standard_streams.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace {

const char* const kZoneUsage =
    "usage: corvane zone check FILE --origin NAME\n"
    "       corvane zone normalize FILE --origin NAME --out OUT\n"
    "\n"
    "check      load FILE as the zone NAME and print one line about it\n"
    "normalize  load it the same way and write it to OUT with the zone writer\n"
    "\n"
    "options:\n"
    "  --origin NAME  the zone's domain (a trailing dot is allowed)\n"
    "  --out OUT      where normalize writes the zone\n"
    "  -h, --help     show this text\n"
    "FILE and OUT may be \"-\" for standard input and output; with --out - the\n"
    "report goes to standard error.\n"
    "\n"
    "Each rejected line is named on standard error; the zone keeps it and the\n"
    "writer writes it back. Lines left out are named too. $INCLUDE names are\n"
    "relative to the current directory.\n"
    "\n"
    "exit status: 0 every line was read (and written), 1 some lines were rejected,\n"
    "the SOA record was not read whole (nothing is written) or the write failed,\n"
    "2 usage error or FILE cannot be read\n";

// The title the panels' entry points give the files they write.
const char* const kApplyTitle = "'Corvane Database' control panel applet";

std::string DomainOf(std::string origin) {
    if (origin.size() > 1 && origin.back() == '.')
        origin.pop_back();
    return origin;
}

// Writes the zone, whose file name is "-", to standard output: saved under
// that name in a scratch directory, so that its header names "-".
bool SaveToStandardOutput(CZone& zone, const ScratchDirectory& scratch) {
    std::error_code failure;
    std::filesystem::current_path(scratch.path(), failure);
    return !failure && zone.Save() == 0 && CopyToStandardOutput(zone.fileName);
}

} // namespace

int RunZoneCommand(const Words& words) {
    const Arguments arguments = ParseArguments(words, {"--origin", "--out"}, {});
    if (arguments.help) {
        std::cout << kZoneUsage;
        return 0;
    }
    if (!arguments.error.empty())
        return UsageError(arguments.error);
    if (arguments.positional.empty())
        return UsageError("zone needs a subcommand: check or normalize");
    const std::string subcommand = arguments.positional[0];
    const bool normalize = subcommand == "normalize";
    if (!normalize && subcommand != "check")
        return UsageError("unknown zone subcommand '" + subcommand + "'");
    if (arguments.positional.size() != 2)
        return UsageError("zone " + subcommand + " needs exactly one zone file");
    const auto origin = arguments.value("--origin");
    if (!origin || origin->empty())
        return UsageError("zone " + subcommand + " needs --origin NAME");
    const auto out = arguments.value("--out");
    if (normalize && (!out || out->empty()))
        return UsageError("zone normalize needs --out FILE");
    if (!normalize && out)
        return UsageError("zone check takes no --out");

    const std::string domain = DomainOf(*origin);
    if (domain != "." && HasEmptyLabel(domain))
        return UsageError("--origin " + *origin + " is not a domain name");

    const std::string& file = arguments.positional[1];
    const bool fromInput = file == "-";
    const bool toOutput = normalize && *out == "-";
    std::optional<ScratchDirectory> scratch;
    if (fromInput || toOutput)
        scratch.emplace();
    if (scratch && scratch->path().empty()) {
        std::cerr << "corvane: cannot make a scratch directory\n";
        return 2;
    }
    const std::string source = fromInput ? scratch->path() + "/standard-input" : file;
    if (fromInput && !CopyStandardInputTo(source)) {
        std::cerr << "corvane: cannot read standard input\n";
        return 2;
    }
    const std::string shown = fromInput ? "standard input" : file;
    CZone zone;
    zone.kind = kZonePrimary;
    zone.domain = domain;
    zone.fileName = source;
    const int rejected = zone.Load();
    if (rejected < 0) {
        std::cerr << "corvane: cannot read " << shown
                  << (zone.lastErrorText.empty() ? "" : " (" + zone.lastErrorText + ")") << "\n";
        return 2;
    }
    // Lines of standard input are named as coming from it.
    const auto named = [&](const std::string& name) { return name == source ? shown : name; };
    for (const KeptLine& line : zone.keptLines)
        std::cerr << named(line.fileName) << ":" << line.lineNumber << ": " << line.reason
                  << " (kept as read)\n";
    for (const KeptLine& line : zone.leftOutLines)
        std::cerr << named(line.fileName) << ":" << line.lineNumber << ": " << line.reason
                  << " (left out)\n";
    (toOutput ? std::cerr : std::cout)
        << shown << ": " << zone.records.GetCount() << " records, " << rejected
        << " rejected lines, serial " << zone.serial << ", default TTL " << zone.defaultTtl << "\n";
    // Written back, such a zone would mean something else.
    if (zone.soaNotReadWhole) {
        std::cerr << "corvane: " << shown << ": the SOA record was not read whole"
                  << (normalize ? "; nothing is written\n" : "\n");
        return 1;
    }
    if (normalize) {
        zone.title = kApplyTitle;
        zone.fileName = *out;
        if (toOutput ? !SaveToStandardOutput(zone, *scratch) : zone.Save() != 0)
            return 1;
    }
    return rejected > 0 ? 1 : 0;
}
