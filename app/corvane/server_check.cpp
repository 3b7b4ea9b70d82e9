/*
 * Runs BIND's own checkers over a zone file or over the translated boot file and passes on what
 * they say. Both entry points go through RunChecker, which prints the telling lines on standard
 * error and turns the checker's exit status into one of this tool's. The configuration check first
 * writes the translation into a temporary directory, which it removes again at the end.
 */
#include "server_check.h"

#include "model/named_conf.h"
#include "platform/atomic_file.h"
#include "platform/command_line.h"
#include "zone_report.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

namespace fs = std::filesystem;
// The limit holds for each run of a checker, one minute, not for all zones together.
constexpr std::chrono::milliseconds kCheckLimit{60000};

// Whether a line of a checker tells nothing about this zone: that all is
// well, or that the file gives no $TTL, which no file of this system does
// (its records without a TTL take the SOA minimum, as the server does then).
bool Uninformative(const std::string& line) {
    // The two longer texts are searched for within the line, because the checker puts the zone or
    // file name in front of them.
    return line.empty() || line == "OK" || line.find(": loaded serial ") != std::string::npos ||
           line.find(": no TTL specified; using SOA MINTTL instead") != std::string::npos;
}

// Runs a checker and tells each line it said under `label`.
int RunChecker(const std::string& label, const std::vector<std::string>& words) {
    using platform::Stream;
    const platform::CommandResult result =
        platform::ExecuteCommand(words, kCheckLimit, {Stream::Captured, Stream::Captured});
    // Any ending other than a normal exit is an error, so a checker that did not run cannot pass
    // for a zone without problems.
    if (result.outcome != platform::CommandOutcome::Exited) {
        std::cerr << "corvane: " << label << ": cannot run " << words[0] << "\n";
        return kExitErrors;
    }
    std::size_t start = 0;
    const std::string& said = result.output;
    while (start < said.size()) {
        // A last line without a line feed ends at the size of the text. For "a\nOK" the ends are 1
        // and 4, and the start of 5 then stops the loop.
        const std::size_t end = std::min(said.find('\n', start), said.size());
        const std::string line = said.substr(start, end - start);
        start = end + 1;
        if (Uninformative(line))
            continue;
        std::cerr << "corvane: " << label << ": server: " << line << "\n";
    }
    // Only the exit status decides: lines printed by a checker that exits with 0 are shown but do
    // not raise the result.
    return result.exitStatus == 0 ? kExitClean : kExitErrors;
}

std::string Absolute(const std::string& path) {
    // When the path cannot be made absolute, it is passed on as it was given.
    std::error_code failure;
    const fs::path absolute = fs::absolute(path, failure);
    return failure ? path : absolute.string();
}

} // namespace

int ServerCheckZone(const CZone& zone) {
    const std::string name = zone.domain == "." ? "." : zone.domain;
    // "-i local" keeps the integrity checks to names inside the zone, so the result does not hang
    // on other name servers.
    return RunChecker(name, {platform::FindProgram("named-checkzone"), "-i", "local", name,
                             Absolute(zone.fileName)});
}

int ServerCheckConf(const CBootFile& model) {
    std::string pattern = (fs::temp_directory_path() / "corvane-check-XXXXXX").string();
    // mkdtemp replaces the X's in `pattern` itself, which from here on is the directory's name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "corvane: named.conf: cannot make a temporary directory\n";
        return kExitErrors;
    }
    CBootFile copy;
    NamedRuntime runtime;
    // All files the translation names lie in the temporary directory, apart from those of a
    // running service.
    runtime.stateDirectory = pattern;
    runtime.pidFile = pattern + "/named.pid";
    runtime.listenAddress = htonl(INADDR_LOOPBACK);
    runtime.eventLogFile = pattern + "/events.log";
    runtime.debugLogFile = pattern + "/named.run";
    NamedConf conf = TranslateBootFile(model, runtime);
    int status = kExitClean;
    for (const std::string& problem : conf.problems) {
        std::cerr << "corvane: named.conf: warning: " << problem << "\n";
        status = kExitWarnings;
    }
    const std::string file = pattern + "/named.conf";
    // A failed write sets the status instead of returning, so that the directory is still removed
    // below.
    if (!platform::WriteFileAtomically(file, "", conf.text, platform::FileMode::Public).ok) {
        std::cerr << "corvane: named.conf: cannot write " << file << "\n";
        status = kExitErrors;
    } else {
        status = Worse(status,
                       RunChecker("named.conf", {platform::FindProgram("named-checkconf"), file}));
    }
    // A failed removal does not change the result of the check.
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return status;
}
