// corvane zone check|normalize: load a zone file as a page would, report on it,
// and write it back as an Apply would.
#include "arguments.h"
#include "commands.h"
#include "model/zone.h"
#include "zone_report.h"

#include <iostream>

namespace {

const char* const kZoneUsage =
    "usage: corvane zone check FILE --origin NAME\n"
    "       corvane zone normalize FILE --origin NAME --out OUT\n"
    "\n"
    "check      load FILE as the zone NAME, print one line about it and name on\n"
    "           standard error what a server would refuse or warn about; exit\n"
    "           status 0 when clean, 1 for warnings only (lines kept as read),\n"
    "           2 when a server would refuse the zone or the file cannot be read\n"
    "normalize  load it the same way and write it to OUT with the zone writer;\n"
    "           exit status as for check, and 2 when the write fails\n"
    "\n"
    "A line kept as read is written back as it was read.\n"
    "$INCLUDE names are relative to the current directory.\n";

// The title the panels' entry points give the files they write.
const char* const kApplyTitle = "'Corvane Database' control panel applet";

std::string DomainOf(std::string origin) {
    if (origin.size() > 1 && origin.back() == '.')
        origin.pop_back();
    return origin;
}

} // namespace

int RunZoneCommand(const Words& words) {
    if (words.empty())
        return UsageError("zone needs a subcommand: check or normalize");
    if (words[0] == "--help" || words[0] == "-h") {
        std::cout << kZoneUsage;
        return 0;
    }
    const std::string subcommand = words[0];
    const bool normalize = subcommand == "normalize";
    if (!normalize && subcommand != "check")
        return UsageError("unknown zone subcommand '" + subcommand + "'");
    const Arguments arguments = ParseArguments(
        Words(words.begin() + 1, words.end()),
        normalize ? std::set<std::string>{"--origin", "--out"} : std::set<std::string>{"--origin"},
        {});
    if (arguments.help) {
        std::cout << kZoneUsage;
        return 0;
    }
    if (!arguments.error.empty())
        return UsageError(arguments.error);
    if (arguments.positional.size() != 1)
        return UsageError("zone " + subcommand + " needs exactly one zone file");
    const auto origin = arguments.value("--origin");
    if (!origin || origin->empty())
        return UsageError("zone " + subcommand + " needs --origin NAME");
    const auto out = arguments.value("--out");
    if (normalize && (!out || out->empty()))
        return UsageError("zone normalize needs --out FILE");

    const std::string domain = DomainOf(*origin);
    if (domain != "." && HasEmptyLabel(domain))
        return UsageError("--origin " + *origin + " is not a domain name");

    const std::string& file = arguments.positional[0];
    CZone zone;
    zone.kind = kZonePrimary;
    zone.domain = domain;
    zone.fileName = file;
    const int rejected = zone.Load();
    if (rejected < 0) {
        std::cerr << "corvane: " << file << ": " << ProblemText(ZoneProblem::FileUnreadable)
                  << (zone.lastErrorText.empty() ? "" : " (" + zone.lastErrorText + ")") << "\n";
        return kExitErrors;
    }
    std::cout << file << ": " << zone.records.GetCount() << " records, " << rejected
              << " rejected lines, serial " << zone.serial << ", default TTL " << zone.defaultTtl
              << "\n";
    const int status = ReportFindings(std::string(), CheckZone(zone));
    // Written back, such a zone would mean something else.
    if (zone.soaNotReadWhole) {
        std::cerr << "corvane: " << file << ": the SOA record was not read whole"
                  << (normalize ? "; nothing is written\n" : "\n");
        return Worse(status, normalize ? kExitErrors : kExitWarnings);
    }
    if (normalize) {
        zone.fileName = *out;
        zone.title = kApplyTitle;
        if (zone.Save() != 0)
            return kExitErrors;
    }
    return status;
}
