/*
 * Sorts a command's words into positional words, values and flags. ParseArguments walks the words
 * by index and hands each option to TakeOption, which may move that index past a value. The first
 * bad option ends the walk with `error` set, leaving whatever was gathered before it in place.
 */
#include "arguments.h"

#include <iostream>

namespace {

// Takes one option word (and the value after it, when it needs one); answers
// false with `parsed.error` set when the words are wrong.
bool TakeOption(const std::vector<std::string>& words, std::size_t& i,
                const std::set<std::string>& withValue, const std::set<std::string>& withoutValue,
                Arguments& parsed) {
    const std::string& word = words[i];
    const std::size_t equals = word.find('=');
    // Without an equals sign the length is npos, so the name is the whole word; "--root=a=b"
    // splits at the first one, giving "--root" and "a=b".
    const std::string name = word.substr(0, equals);
    const bool joined = equals != std::string::npos;
    if ((name == "--help" || name == "-h") && !joined) {
        parsed.help = true;
    } else if (withValue.count(name) != 0) {
        if (!joined && i + 1 == words.size()) {
            parsed.error = "option " + name + " needs a value";
            return false;
        }
        if (parsed.values.count(name) != 0) {
            parsed.error = "option " + name + " given more than once";
            return false;
        }
        // Stepping the caller's index keeps the value from being read again as a word of its own.
        // The value is taken unexamined, even if it starts with a dash, and "--root=" stores an
        // empty one.
        parsed.values[name] = joined ? word.substr(equals + 1) : words[++i];
    } else if (withoutValue.count(name) != 0) {
        if (joined) {
            parsed.error = "option " + name + " takes no value";
            return false;
        }
        parsed.flags.insert(name);
    } else {
        parsed.error = "unknown option " + name;
        return false;
    }
    return true;
}

} // namespace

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
    bool options = true;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Only the first "--" is dropped; a later one is positional, as is every word after it.
        if (options && word == "--") {
            options = false;
        } else if (options && word.size() > 1 && word[0] == '-') {
            if (!TakeOption(words, i, withValue, withoutValue, parsed))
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
