/*
 * Registers "help" and then the GUI command groups on one console. The first nonzero code ends the
 * run and is returned; what was registered before it stays in place.
 */
#include "core/commands/kit_command_groups.h"
#include "gui/commands/gui_command_support.h"

namespace Kestrova {

int registerGUICommands(Console* console) {
    const int help = console->addCmdHandler(
        "help", "Show command usage\n  help - List commands\n  help <command> [arguments...] - Show command or subcommand usage",
        handleHelpCommand,
        [console](const vector<string>& args, int argIndex, vector<Console::Completion>& out) {
            // The completion arguments carry no console, so the pointer is captured.
            completeHelpCommand(*console, args, argIndex, out);
        });
    if (help != 0) return help;
    for (int (*registrar)(Console*) :
         {registerConsoleCommands, registerDebugWindowCommands, registerShortcutCommands, registerPanelCommands}) {
        if (const int result = registrar(console); result != 0) return result;
    }
    return 0;
}

}  // namespace Kestrova
