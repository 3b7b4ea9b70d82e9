/*
 * Turns the findings of a zone check into lines on standard error and an exit status that rises
 * with the gravity of what was found.
 */
#include "zone_report.h"

#include <algorithm>
#include <iostream>

int StatusOf(const std::vector<ZoneFinding>& findings) {
    if (HasWeight(findings, ProblemWeight::Error))
        return kExitErrors;
    return findings.empty() ? kExitClean : kExitWarnings;
}

// Relies on the kExit values growing with gravity: of 1 and 2, the errors' 2 wins.
int Worse(int a, int b) {
    return std::max(a, b);
}

int ReportFindings(const std::string& label, const std::vector<ZoneFinding>& findings) {
    for (const ZoneFinding& finding : findings) {
        std::cerr << "corvane: ";
        if (!label.empty())
            std::cerr << label << ": ";
        std::cerr << finding.fileName;
        // The line number is shown only for a line kept or left out; other findings concern no
        // single line here and name the file alone.
        if (finding.keptLine || finding.leftOut)
            std::cerr << ':' << finding.lineNumber;
        std::cerr << (WeightOf(finding.problem) == ProblemWeight::Error ? ": error: "
                                                                        : ": warning: ");
        if (!finding.subject.empty())
            std::cerr << finding.subject << ": ";
        std::cerr << ProblemText(finding.problem)
                  << (finding.detail.empty() ? "" : ": " + finding.detail)
                  << (finding.keptLine  ? " (kept as read)"
                      : finding.leftOut ? " (left out)"
                                        : "")
                  << '\n';
    }
    return StatusOf(findings);
}
