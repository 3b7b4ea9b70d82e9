// corvane zone check|normalize: load a zone file as a page would, report on it,
// and write it back as an Apply would.
#include "arguments.h"
#include "commands.h"
#include "model/zone.h"
#include "standard_streams.h"
#include "zone_report.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace {

const char* const kZoneUsage =
    "usage: corvane zone check FILE --origin NAME\n"
    "       corvane zone normalize FILE --origin NAME --out OUT\n"
    "\n"
    "check      load FILE as the zone NAME, print one line about it and name on\n"
    "           standard error what a server would refuse or warn about\n"
    "normalize  load it the same way and write it to OUT with the zone writer\n"
    "\n"
    "options:\n"
    "  --origin NAME  the zone's domain (a trailing dot is allowed)\n"
    "  --out OUT      where normalize writes the zone\n"
    "  -h, --help     show this text\n"
    "FILE and OUT may be \"-\" for standard input and output; with --out - the\n"
    "report goes to standard error.\n"
    "\n"
    "A line kept as read is written back as it was read; lines left out are named\n"
    "too. $INCLUDE names are relative to the current directory.\n"
    "\n"
    "exit status: 0 clean, 1 warnings only (lines kept as read or left out, the SOA\n"
    "record not read whole: nothing is checked further), 2 a server would refuse the\n"
    "zone, FILE cannot be read, the write failed (or nothing was written), or a\n"
    "usage error\n";

// The title the panels' entry points give the files they write.
const char* const kApplyTitle = "'Corvane Database' control panel applet";

// "example.com." becomes "example.com", while the root "." is kept whole by the size test.
std::string DomainOf(std::string origin) {
    if (origin.size() > 1 && origin.back() == '.')
        origin.pop_back();
    return origin;
}

// Writes the zone, whose file name is "-", to standard output: saved under
// that name in a scratch directory, so that its header names "-".
bool SaveToStandardOutput(CZone& zone, const ScratchDirectory& scratch) {
    std::error_code failure;
    // This changes the directory of the whole process, so relative names mean something else from
    // here on; it must come after Load, which resolves $INCLUDE names against the user's
    // directory. If the change fails, Save is not reached and no file named "-" appears where the
    // user stands.
    std::filesystem::current_path(scratch.path(), failure);
    return !failure && zone.Save() == 0 && CopyToStandardOutput(zone.fileName);
}

} // namespace

// Checks all arguments, brings standard input into a file if need be, loads the zone, reports on
// it and, for normalize, saves it. The findings do not stop the write; an unreadable file or an
// SOA record not read whole does.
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
    // The root domain is let through before the label test, as its one label is empty.
    if (domain != "." && HasEmptyLabel(domain))
        return UsageError("--origin " + *origin + " is not a domain name");

    const std::string& file = arguments.positional[1];
    const bool fromInput = file == "-";
    const bool toOutput = normalize && *out == "-";
    // Declared at this level so that the directory lasts until the function returns: the input
    // copy is read from it and the output is saved into it.
    std::optional<ScratchDirectory> scratch;
    if (fromInput || toOutput)
        scratch.emplace();
    if (scratch && scratch->path().empty()) {
        std::cerr << "corvane: cannot make a scratch directory\n";
        return 2;
    }
    // The input copy has a name other than "-", so it does not collide with the output file when
    // both ends are standard streams.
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
    // A negative result means the file could not be read; otherwise it is the number of rejected
    // lines.
    const int rejected = zone.Load();
    if (rejected < 0) {
        std::cerr << "corvane: " << shown << ": " << ProblemText(ZoneProblem::FileUnreadable)
                  << (zone.lastErrorText.empty() ? "" : " (" + zone.lastErrorText + ")") << "\n";
        return kExitErrors;
    }
    (toOutput ? std::cerr : std::cout)
        << shown << ": " << zone.records.GetCount() << " records, " << rejected
        << " rejected lines, serial " << zone.serial << ", default TTL " << zone.defaultTtl << "\n";
    // Lines of standard input are named as coming from it.
    std::vector<ZoneFinding> findings = CheckZone(zone);
    // Only findings in the scratch copy are renamed; those that name another file keep its name.
    for (ZoneFinding& finding : findings) {
        if (finding.fileName == source)
            finding.fileName = shown;
    }
    const int status = ReportFindings(std::string(), findings);
    // Written back, such a zone would mean something else.
    if (zone.soaNotReadWhole) {
        std::cerr << "corvane: " << shown << ": the SOA record was not read whole"
                  << (normalize ? "; nothing is written\n" : "\n");
        // Worse can raise the status of the findings but not lower it: a check without findings
        // gives 1 here and one with errors stays at 2, while normalize gives 2 in both cases.
        return Worse(status, normalize ? kExitErrors : kExitWarnings);
    }
    if (normalize) {
        // The file name is replaced only now, because until here it named the source that was
        // loaded and compared with the findings.
        zone.title = kApplyTitle;
        zone.fileName = *out;
        if (toOutput ? !SaveToStandardOutput(zone, *scratch) : zone.Save() != 0)
            return kExitErrors;
    }
    // A successful write does not improve the status: a zone with warnings is written and still
    // gives 1.
    return status;
}
