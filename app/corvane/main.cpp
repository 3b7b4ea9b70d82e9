// corvane: the command-line tool for the boot configuration, the zone files
// and the service, for scripts and for servers without a display.
#include "arguments.h"
#include "commands.h"
#include "platform/messages.h"

#include <cstring>
#include <iostream>
#include <map>

namespace {

const char* const kUsage =
    "usage: corvane COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  zone check FILE --origin NAME              load a zone file and report\n"
    "  zone normalize FILE --origin NAME --out F  load a zone file and write it back\n"
    "  check [--server] [--root DIR]              check the boot file and every zone\n"
    "  init [--port N] [--root DIR]               create a machine root from the demo root\n"
    "  save [--beginner] [--root DIR]             save the configuration as an Apply does\n"
    "  service COMMAND [--root DIR]               drive the DNS service\n"
    "  bind9 COMMAND [--root DIR]                 run BIND 9's named as the DNS service\n";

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

int main(int argc, char** argv) {
    platform::SetMessageHandler(PrintMessage);
    const std::map<std::string, int (*)(const Words&)> commands = {
        {"zone", RunZoneCommand}, {"check", RunCheckCommand},     {"init", RunInitCommand},
        {"save", RunSaveCommand}, {"service", RunServiceCommand}, {"bind9", RunBind9Command},
    };
    Words words(argv + 1, argv + argc);
    if (words.empty())
        return UsageError("no command given");
    if (words[0] == "--help" || words[0] == "-h") {
        std::cout << kUsage;
        return 0;
    }
    auto command = commands.find(words[0]);
    if (command == commands.end())
        return UsageError("unknown command '" + words[0] + "'");
    return command->second(Words(words.begin() + 1, words.end()));
}
