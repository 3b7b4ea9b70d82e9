// corvane: the command-line tool for the boot configuration, the zone files
// and the service, for scripts and for servers without a display.
#include "arguments.h"
#include "commands.h"
#include "platform/messages.h"
#include "platform/product.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>

namespace {

const char* const kUsage =
    "usage: corvane [--root DIR] COMMAND [ARGS]\n"
    "       corvane --help | --version\n"
    "\n"
    "The boot file, the zone files and the service of a machine root, from the\n"
    "command line. The root is --root DIR, else $SystemRoot, else $CORVANE_ROOT,\n"
    "else ~/.local/share/corvane (made from the demo root on first use).\n"
    "\n"
    "commands:\n"
    "  zone check FILE --origin NAME              load a zone file and report\n"
    "  zone normalize FILE --origin NAME --out F  load a zone file and write it back\n"
    "  check [--server]                           check the boot file and every zone\n"
    "  init [--port N]                            create a machine root from the demo root\n"
    "  save [--beginner]                          save the configuration as an Apply does\n"
    "  service COMMAND                            drive the DNS service\n"
    "  bind9 COMMAND                              run BIND 9's named as the DNS service\n"
    "\n"
    "Options may come before or after the command, as --name VALUE or --name=VALUE;\n"
    "\"-\" names standard input or output. \"corvane COMMAND --help\" tells more.\n"
    "\n"
    "exit status: 0 done, 1 the command failed or the checks found warnings only,\n"
    "2 a usage error, or errors: a zone the server would refuse, a file that cannot\n"
    "be read\n";

using Command = int (*)(const Words&);

const std::map<std::string, Command> kCommands = {
    {"zone", RunZoneCommand}, {"check", RunCheckCommand},     {"init", RunInitCommand},
    {"save", RunSaveCommand}, {"service", RunServiceCommand}, {"bind9", RunBind9Command},
};

// The data core's message boxes are lines of the tool, with the system's own
// text for the error number they give.
int PrintMessage(const platform::Message& message) {
    std::string text = message.text;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::cerr << "corvane: " << text;
    if (message.error != 0)
        std::cerr << " (" << std::strerror(message.error) << ")";
    std::cerr << '\n';
    return platform::kAnswerOk;
}

} // namespace

// The options before the command are the tool's own (--help, --version) or
// --root, which is handed on to the command as if it came after it.
int main(int argc, char** argv) {
    platform::SetMessageHandler(PrintMessage);
    const Words words(argv + 1, argv + argc);
    std::size_t first = 0;
    while (first < words.size() && words[first].size() > 1 && words[first][0] == '-' &&
           words[first] != "--")
        first += words[first] == "--root" ? 2 : 1;
    first = std::min(first, words.size());
    const Arguments leading =
        ParseArguments(Words(words.begin(), words.begin() + first), {"--root"}, {"--version"});
    if (!leading.error.empty())
        return UsageError(leading.error);
    if (leading.help) {
        std::cout << kUsage;
        return 0;
    }
    if (leading.has("--version")) {
        std::cout << "corvane (" << platform::g_strProductName << ") "
                  << platform::g_strVersionNumber << '\n';
        return 0;
    }
    if (first == words.size())
        return UsageError("no command given");
    const auto command = kCommands.find(words[first]);
    if (command == kCommands.end())
        return UsageError("unknown command '" + words[first] + "'");
    Words rest;
    if (const auto root = leading.value("--root"))
        rest = {"--root=" + *root};
    rest.insert(rest.end(), words.begin() + first + 1, words.end());
    return command->second(rest);
}
