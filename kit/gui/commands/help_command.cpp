// "help": the commands of the console with their descriptions, one command's help, or the
// usage lines of one of its subcommands.
#include <string_view>

#include "gui/commands/gui_command_support.h"
#include "gui/console/command_registry.h"
#include "gui/console/console_pimpl.h"

namespace Kestrova {

namespace {

string firstLine(const string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

int handleHelpCommand(vector<string>* args, Console* console) {
    const vector<string>& a = *args;
    const CommandRegistry& commands = partOf<Console::PIMPL>(*console).commands;
    if (a.size() < 2) {
        for (const Console::CommandEntry& entry : commands.entries())
            console->print(" %s - %s\n", entry.name.c_str(), firstLine(entry.help).c_str());
        return 0;
    }
    const Console::CommandEntry* entry = commands.find(a[1]);
    if (!entry) {
        console->print(" Unknown command '%s'\n", a[1].c_str());
        return EC_UNKNOWN_ID;
    }
    // A copy: printing does not touch the registry, but a nested command might.
    const string help = entry->help;
    if (a.size() == 2) {
        console->print(" %s - %s\n", a[1].c_str(), help.c_str());
        return 0;
    }
    string prefix = "  " + a[1];
    for (size_t i = 2; i < a.size(); ++i) prefix += " " + a[i];
    bool matched = false;
    const std::string_view all(help);
    for (size_t start = 0; start <= all.size();) {
        const size_t end = std::min(all.find('\n', start), all.size());
        const std::string_view line = all.substr(start, end - start);
        if (line.starts_with(prefix)) {
            console->print("%.*s\n", static_cast<int>(line.size()), line.data());
            matched = true;
        }
        start = end + 1;
    }
    if (!matched) console->print(" %s\n", help.c_str());
    return 0;
}

void completeHelpCommand(const Console& console, const vector<string>& args, int argIndex,
                         vector<Console::Completion>& out) {
    const CommandRegistry& commands = partOf<Console::PIMPL>(console).commands;
    if (argIndex == 1) {
        for (const Console::CommandEntry& entry : commands.entries())
            out.push_back(Console::Completion{entry.name, firstLine(entry.help)});
        return;
    }
    if (argIndex < 2 || args.size() < 2 || args[1] == "help") return;
    const Console::CommandEntry* entry = commands.find(args[1]);
    if (!entry || !entry->completion) return;
    // The named command completes its own arguments, as if typed without "help".
    const Console::CompletionFunction completion = entry->completion;
    const vector<string> rest(args.begin() + 1, args.end());
    completion(rest, argIndex - 1, out);
}

}  // namespace Kestrova
