// The command line of the corvane tool: positional words and options, taken
// the Unix way ("--name value" or "--name=value", anywhere among the words,
// "--" ending the options, "-" an ordinary word for standard input or output).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values; // options that take a value
    std::set<std::string> flags;               // options without a value
    bool help = false;
    std::string error; // non-empty when the words did not parse

    bool has(const std::string& flag) const { return flags.count(flag) != 0; }
    std::optional<std::string> value(const std::string& name) const;
};

// Parses `words`. `withValue` and `withoutValue` name the accepted options
// (with their dashes, as "--origin"); "--help" and "-h" are always accepted.
// An option that takes a value may be given once.
Arguments ParseArguments(const std::vector<std::string>& words,
                         const std::set<std::string>& withValue,
                         const std::set<std::string>& withoutValue);

// Prints "corvane: <message>" and a hint to standard error; answers 2.
int UsageError(const std::string& message);
