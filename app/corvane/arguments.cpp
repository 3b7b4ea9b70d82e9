#include "arguments.h"

#include <iostream>

std::optional<std::string> Arguments::value(const std::string& name) const {
    auto found = values.find(name);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

Arguments ParseArguments(const std::vector<std::string>& words,
                         const std::set<std::string>& withValue,
                         const std::set<std::string>& withoutValue) {
    Arguments parsed;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--help" || word == "-h") {
            parsed.help = true;
        } else if (withValue.count(word) != 0) {
            if (i + 1 == words.size()) {
                parsed.error = "option " + word + " needs a value";
                break;
            }
            parsed.values[word] = words[++i];
        } else if (withoutValue.count(word) != 0) {
            parsed.flags.insert(word);
        } else if (word.size() > 1 && word[0] == '-') {
            parsed.error = "unknown option " + word;
            break;
        } else {
            parsed.positional.push_back(word);
        }
    }
    return parsed;
}

int UsageError(const std::string& message) {
    std::cerr << "corvane: " << message << " (see corvane --help)\n";
    return 2;
}
