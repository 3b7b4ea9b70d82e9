/*
 * Turns a parsed boot file and the settings of the running program into the text of a BIND 9
 * named.conf. TranslateBootFile makes a Translator for a single pass, and its Run appends the
 * statements to conf_.text from top to bottom. A string that cannot be quoted, a mask that is no
 * prefix or a zone given twice is left out of the text and reported in conf_.problems, so a caller
 * has to look at both. Zones go before the noforward names because both share zoneNames_, and a
 * name that already has a statement gets no second one.
 */
#include "model/named_conf.h"

#include "model/address.h"
#include "model/zone.h"
#include "platform/ascii.h"

#include <algorithm>
#include <arpa/inet.h>
#include <bit>
#include <set>

namespace {

// The class mask the boot reader gives a network written without one.
std::uint32_t ClassMask(std::uint32_t networkOrderAddress) {
    const std::uint32_t first = ntohl(networkOrderAddress) >> 24;
    if (first <= 127)
        return 0xFF000000u;
    return first <= 191 ? 0xFFFF0000u : 0xFFFFFF00u;
}

// Holds the state of one translation. It keeps references to the model and the runtime, which must
// outlive it, and serves for one Run only, since that moves the result out and leaves zoneNames_
// filled.
class Translator {
public:
    Translator(const CBootFile& model, const NamedRuntime& runtime)
        : model_(model), runtime_(runtime) {}

    NamedConf Run() {
        // This assigns instead of appending, so it has to come before every step that adds text.
        conf_.text = "// Written by corvane from named.boot; it is written again at every start\n"
                     "// and reload, so changes belong in named.boot.\n\n";
        Include(runtime_.keyFile);
        Options();
        Controls();
        Logging();
        Servers();
        for (int i = 0; i < model_.zones.GetCount(); ++i)
            Zone(*ElementAt<CZone>(model_.zones, i));
        // Needs the names recorded by the zone loop. If it ran earlier, a noforward entry would
        // claim the name and the real zone would be dropped as a duplicate.
        for (int i = 0; i < model_.noForward.GetCount(); ++i)
            NoForwardZone(ElementAt<StrLnk>(model_.noForward, i)->GetText());
        // conf_ is a member, so without the move the text and the problem list would be copied.
        return std::move(conf_);
    }

private:
    // Reporting takes nothing back from conf_.text, so an item has to be checked before its first
    // character is written.
    void Problem(const std::string& text) { conf_.problems.push_back(text); }

    // The quoted form, or nothing (and a problem naming `what`).
    std::optional<std::string> Quote(const std::string& text, const std::string& what) {
        auto quoted = NamedConfString(text);
        if (!quoted)
            Problem(what + " holds a control character and cannot be written");
        return quoted;
    }

    void Include(const std::string& path) {
        if (path.empty())
            return;
        if (const auto file = Quote(path, "the control key file"))
            conf_.text += "include " + *file + ";\n\n";
    }

    // A network as address/prefix. An element written without a mask gets
    // what the boot reader gives it: a host mask for `hosts`, else the class
    // mask.
    std::optional<std::string> Prefix(const Address& element, const std::string& keyword,
                                      bool hosts) {
        std::uint32_t mask = ntohl(element.mask);
        if (!element.HasMask())
            mask = hosts ? 0xFFFFFFFFu : ClassMask(element.addr);
        if ((~mask & (~mask + 1)) != 0) {
            Problem(keyword + " element " + DottedForm(element.addr) + " has the mask " +
                    DottedForm(htonl(mask)) + ", which is not a prefix; left out");
            return std::nullopt;
        }
        const std::uint32_t network = htonl(ntohl(element.addr) & mask);
        return DottedForm(network) + "/" + std::to_string(std::popcount(mask));
    }

    // "{ a; b; }" of the networks of `list` that are prefixes.
    std::string Networks(const TList& list, const std::string& keyword) {
        std::string text = "{";
        for (int i = 0; i < list.GetCount(); ++i) {
            if (const auto prefix = Prefix(*ElementAt<Address>(list, i), keyword, false))
                text += " " + *prefix + ";";
        }
        // Only the opening brace is left when every element was dropped. For allow-transfer, none
        // then keeps transfers closed, where omitting the statement would bring back named's
        // default.
        return text == "{" ? "{ none; }" : text + " }";
    }

    static std::string Addresses(const TList& list) {
        std::string text = "{";
        for (int i = 0; i < list.GetCount(); ++i)
            text += " " + DottedForm(ElementAt<Address>(list, i)->addr) + ";";
        return text + " }";
    }

    // The boot file knows no ports: a master at the server's own listen
    // address is the server itself, on the port it listens on.
    std::string Masters(const TList& list) const {
        std::string text = "{";
        for (int i = 0; i < list.GetCount(); ++i) {
            const std::uint32_t address = ElementAt<Address>(list, i)->addr;
            text += " " + DottedForm(address);
            if (address == runtime_.listenAddress)
                text += " port " + std::to_string(runtime_.listenPort);
            text += ";";
        }
        return text + " }";
    }

    // Adds the indent and the final semicolon. Callers pass the statement without that semicolon,
    // but lists inside braces bring their own.
    void Option(const std::string& statement) { conf_.text += "\t" + statement + ";\n"; }

    // A path that cannot be quoted costs only this one option; Quote has reported it by then.
    void PathOption(const std::string& keyword, const std::string& path) {
        if (const auto quoted = Quote(path, "the path of " + keyword))
            Option(keyword + " " + *quoted);
    }

    // The directory is put in front because named would look up a bare name under its `directory`
    // option, among the zone files.
    void StateFile(const std::string& keyword, const std::string& name) {
        PathOption(keyword, runtime_.stateDirectory + "/" + name);
    }

    void Options() {
        conf_.text += "options {\n";
        if (!model_.directory.empty())
            PathOption("directory", model_.directory);
        PathOption("pid-file", runtime_.pidFile);
        StateFile("dump-file", "named_dump.db");
        StateFile("statistics-file", "named.stats");
        StateFile("memstatistics-file", "named.memstats");
        StateFile("session-keyfile", "session.key");
        PathOption("managed-keys-directory", runtime_.stateDirectory);
        // 0.0.0.0 stands for every address, which BIND 9 calls any.
        const std::string listen =
            runtime_.listenAddress == 0 ? "any" : DottedForm(runtime_.listenAddress);
        Option("listen-on port " + std::to_string(runtime_.listenPort) + " { " + listen + "; }");
        Option("listen-on-v6 { none; }");
        // Both values are spelled out, here and for querylog, so that the boot file decides and
        // not a default of named.
        Option(std::string("recursion ") + (model_.noRecursion ? "no" : "yes"));
        Option("dnssec-validation no");
        Option(std::string("querylog ") + (model_.queryLog ? "yes" : "no"));
        Option("transfers-in " + std::to_string(model_.transfersIn));
        Option("transfers-per-ns " + std::to_string(model_.transfersPerNs));
        if (model_.forwarders.GetCount() > 0)
            Option("forwarders " + Addresses(model_.forwarders));
        if (model_.forwardOnly)
            Option("forward only");
        if (model_.xfrNets.GetCount() > 0)
            Option("allow-transfer " + Networks(model_.xfrNets, "xfrnets"));
        if (model_.sortList.GetCount() > 0)
            Option("sortlist { { any; " + Networks(model_.sortList, "sortlist") + "; }; }");
        // This goes into the text as a remark and is not counted among the problems.
        if (model_.fakeIQuery)
            conf_.text += "\t// fake-iquery: BIND 9 answers no inverse queries; left out.\n";
        conf_.text += "};\n\n";
    }

    void Controls() {
        if (runtime_.keyFile.empty())
            return;
        const auto key = Quote(runtime_.keyName, "the control key name");
        if (!key)
            return;
        // The same address serves as the listening address and as the only permitted source, so
        // control connections are accepted from that address alone and must also present the key.
        const std::string address = DottedForm(ControlAddress(runtime_.listenAddress));
        conf_.text += "controls {\n\tinet " + address + " port " +
                      std::to_string(runtime_.controlPort) + " allow { " + address + "; } keys { " +
                      *key + "; };\n};\n\n";
    }

    // `decorated` switches time, category and severity together; without it a line holds the bare
    // message. `name` and `severity` are written unquoted, so they must be plain named.conf words.
    void Channel(const std::string& name, const std::string& path, const std::string& severity,
                 bool decorated) {
        const auto file = Quote(path, "the log file of " + name);
        if (!file)
            return;
        const std::string print = decorated ? "yes" : "no";
        conf_.text += "\tchannel " + name + " {\n\t\tfile " + *file + ";\n\t\tseverity " +
                      severity + ";\n\t\tprint-time " + print + ";\n\t\tprint-category " + print +
                      ";\n\t\tprint-severity " + print + ";\n\t};\n";
    }

    // The event log gets one plain message per line, which the status page
    // lists; the trace output goes to a file of its own.
    void Logging() {
        conf_.text += "logging {\n";
        Channel("corvane_event_log", runtime_.eventLogFile, "info", false);
        Channel("corvane_debug", runtime_.debugLogFile, "dynamic", true);
        // The category unmatched does not follow default: named discards its messages unless it is
        // given channels itself.
        conf_.text += "\tcategory default { corvane_event_log; corvane_debug; };\n"
                      "\tcategory unmatched { corvane_event_log; corvane_debug; };\n};\n\n";
    }

    void Servers() {
        for (int i = 0; i < model_.bogusNs.GetCount(); ++i) {
            if (const auto prefix = Prefix(*ElementAt<Address>(model_.bogusNs, i), "bogusns", true))
                conf_.text += "server " + *prefix + " { bogus yes; };\n";
        }
        if (model_.bogusNs.GetCount() > 0)
            conf_.text += "\n";
    }

    // Opens a zone statement; false when the name was given before or cannot
    // be written.
    bool ZoneHead(std::string name) {
        // The root zone has an empty name in the model, but named.conf spells it as a dot.
        if (name.empty())
            name = ".";
        const auto quoted = Quote(name, "the zone name " + name);
        if (!quoted)
            return false;
        // Names are compared in lower case, so Example.com and example.com count as one zone. The
        // name is recorded only after it could be quoted.
        if (!zoneNames_.insert(platform::LowerAsciiText(name)).second) {
            Problem("the zone " + name + " is given twice; the later one is left out");
            return false;
        }
        conf_.text += "zone " + *quoted + " {\n";
        return true;
    }

    // Every check that can reject the zone runs before ZoneHead or inside it. Once the block is
    // open nothing may return early, or its closing brace would be missing. A zone rejected before
    // ZoneHead does not claim its name either, so a later valid one can still be written.
    void Zone(const CZone& zone) {
        static const std::pair<int, const char*> kTypes[] = {{kZonePrimary, "primary"},
                                                             {kZoneSecondary, "secondary"},
                                                             {kZoneCache, "hint"},
                                                             {kZoneStub, "stub"}};
        const auto type = std::find_if(std::begin(kTypes), std::end(kTypes),
                                       [&](const auto& entry) { return entry.first == zone.kind; });
        // A kind without an entry in the table is skipped without a problem being reported.
        if (type == std::end(kTypes))
            return;
        if (!zone.InternetClass()) {
            Problem(OtherClassProblem(zone));
            return;
        }
        const bool fromMasters = zone.kind == kZoneSecondary || zone.kind == kZoneStub;
        // Secondary and stub zones get their data from a master and may go without a backup file;
        // primary and hint zones have the file as their only source.
        if (zone.fileName.empty() && !fromMasters) {
            Problem("the zone " + zone.domain + " names no file; left out");
            return;
        }
        if (fromMasters && zone.masters.GetCount() == 0) {
            Problem("the zone " + zone.domain + " names no master; left out");
            return;
        }
        std::optional<std::string> file;
        if (!zone.fileName.empty() &&
            !(file = Quote(zone.fileName, "the file of the zone " + zone.domain)))
            return;
        // A cache zone is written as the root whatever its domain says, so a second cache zone is
        // reported as a duplicate.
        if (!ZoneHead(zone.kind == kZoneCache ? "." : zone.domain))
            return;
        conf_.text += std::string("\ttype ") + type->second + ";\n";
        if (fromMasters)
            conf_.text += "\tprimaries " + Masters(zone.masters) + ";\n";
        if (file)
            conf_.text += "\tfile " + *file + ";\n";
        // The panels read the backup files of secondary and stub zones.
        if (fromMasters && file)
            conf_.text += "\tmasterfile-format text;\n";
        conf_.text += "};\n";
    }

    // An authoritative zone of that name answers without forwarding anyway.
    void NoForwardZone(std::string name) {
        // Final dots are removed so that "example.com." finds the zone recorded as "example.com".
        // A lone "." stays as it is.
        while (name.size() > 1 && name.back() == '.')
            name.pop_back();
        if (zoneNames_.count(platform::LowerAsciiText(name.empty() ? "." : name)) != 0)
            return;
        if (!ZoneHead(name))
            return;
        // The empty forwarders list switches off the global forwarders for this name and the names
        // below it.
        conf_.text += "\ttype forward;\n\tforwarders { };\n};\n";
    }

    const CBootFile& model_;
    const NamedRuntime& runtime_;
    NamedConf conf_;
    // Lower-case names of the zone statements opened so far, forward zones included, with the root
    // as ".".
    std::set<std::string> zoneNames_;
};

} // namespace

std::string OtherClassProblem(const CZone& zone) {
    return "the zone " + (zone.domain.empty() ? std::string(".") : zone.domain) + " is of class " +
           zone.zoneClass + ", which BIND 9 takes only inside a view of that class; left out";
}

std::optional<std::string> NamedConfString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // As a signed char, a byte from 0x80 up would be negative and pass for a control
        // character; unsigned, it is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F)
            return std::nullopt;
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::uint32_t ControlAddress(std::uint32_t listenAddress) {
    if ((ntohl(listenAddress) >> 24) == 127)
        return listenAddress;
    return htonl(INADDR_LOOPBACK);
}

// Each call gets a fresh Translator, so no zone names carry over from one translation to the next.
NamedConf TranslateBootFile(const CBootFile& model, const NamedRuntime& runtime) {
    return Translator(model, runtime).Run();
}
