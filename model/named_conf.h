// The boot configuration as a BIND 9 named.conf, so that the panels' files
// drive a real server. Every name and path is written as a quoted string with
// its quotes and backslashes escaped: nothing read from named.boot can add a
// statement of its own.
#pragma once

#include "model/boot_file.h"
#include "model/zone.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the program that runs named adds to the translated boot file.
struct NamedRuntime {
    std::string pidFile;
    std::uint32_t listenAddress = 0; // network byte order
    int listenPort = 53;
    int controlPort = 953;
    std::string keyFile; // included; defines the key `keyName`; none: no control channel
    std::string keyName;
    std::string eventLogFile;   // named's own messages, at severity info
    std::string debugLogFile;   // everything, down to the running debug level
    std::string stateDirectory; // dumps, statistics and named's own state files
};

struct NamedConf {
    std::string text;
    // What could not be translated, one line each (a mask that is not a
    // prefix, a name that cannot be written, a zone given twice...); the item
    // is left out of `text`.
    std::vector<std::string> problems;
};

// Where the control channel listens: on the listen address when that is a
// loopback one, otherwise on 127.0.0.1, so that the control key never crosses
// the network and a wildcard listen address (0.0.0.0) still gives rndc an
// address to reach (network byte order, in and out).
std::uint32_t ControlAddress(std::uint32_t listenAddress);

// `model.directory` should be absolute: named resolves a relative one against
// its own working directory.
NamedConf TranslateBootFile(const CBootFile& model, const NamedRuntime& runtime);

// Why a zone of a class other than IN is left out of the translation.
std::string OtherClassProblem(const CZone& zone);

// `text` as a named.conf string, quotes included; nothing when it holds a
// control character other than a tab, which a quoted string cannot carry.
std::optional<std::string> NamedConfString(const std::string& text);
