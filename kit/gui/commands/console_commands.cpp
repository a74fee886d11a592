// "con" for any console, and "clear" and "history" for the console they are typed in.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/commands/command_group.h"
#include "gui/commands/gui_command_support.h"
#include "gui/manager/gui_mgr_pimpl.h"
#include "gui/console/console_pimpl.h"

namespace Kestrova {

namespace {

// Runs the console commands typed by the user: it finds the console an id names, then clears,
// closes, saves or reports on it. The shortcuts share handleConCommand with "con", which rewrites
// them into the long form and calls itself. In each handler target is the console acted on and
// console the one typed in, where the answers go; they may be the same. A handler returns 0 or an
// error code. The register functions at the end tie names, usage texts, handler and completion
// together.
constexpr uint32_t kConsole = GUIMgr::KIND_CONSOLE;

// Without a file the console's name followed by ".txt".
string targetFile(const vector<string>& args, size_t index, const Console& console) {
    return args.size() > index ? args[index] : console.getName() + ".txt";
}

// The text in done is a print format and must hold exactly one %s, for the file name.
int writeLines(const vector<string>& lines, const string& file, const char* done, Console* console) {
    if (!Main::instance().tool().vStrToFile(lines, file)) {
        console->print(" Error: could not write to '%s' file\n", file.c_str());
        return EC_REFUSED;
    }
    console->print(done, file.c_str());
    return 0;
}

int clearCommand(Console& target, Console* console) {
    Console::PIMPL& part = partOf<Console::PIMPL>(target);
    part.output.clear();
    // The cleared console starts again with its own name as first line.
    target.print("%s\n", target.getName().c_str());
    // Confirmed only from another console; in the same one the message would land in the output
    // just cleared.
    if (&target != console) console->print(" Console text cleared\n");
    return 0;
}

int historyCommand(Console& target, const vector<string>& args, Console* console) {
    Console::PIMPL& part = partOf<Console::PIMPL>(target);
    // The words are "con", id, "history" and then the options, so three words mean the bare
    // command, and past this test args[3] exists.
    if (args.size() == 3) {
        for (const string& entry : part.history) console->print(" %s\n", entry.c_str());
        return 0;
    }
    if (args[3] == "clear") {
        part.clearHistory();
        console->print(" Console history cleared\n");
        return 0;
    }
    if (args[3] == "save")
        return writeLines(part.history, targetFile(args, 4, target), " Console history saved to '%s' file\n", console);
    return EC_BAD_ARGUMENT;
}

int handleConCommand(vector<string>* args, Console* console) {
    vector<string>& a = *args;
    if (a[0] == "clear" || a[0] == "history") {
        // The shortcut acts as "con" on the console it is typed in.
        string id;
        Main::instance().tool().intToStrDec(console->getID(), id);
        // "history save log.txt" becomes "con <id> history save log.txt", and a bare "clear"
        // becomes three words. As the first word is now "con", the call does not forward again.
        vector<string> forwarded{"con", id};
        forwarded.insert(forwarded.end(), a.begin(), a.end());
        return handleConCommand(&forwarded, console);
    }
    if (a[1] == "info") return infoCommand(a, kConsole);
    if (a[1] == "list" && a.size() == 2) {
        // Ids are listed with the kind subtracted, in uint32_t like kConsole, and turned into int
        // for %d.
        for (Console* each : guiManagerPart().consoles)
            console->print(" id %d - '%s'\n", static_cast<int>(static_cast<uint32_t>(each->getID()) - kConsole),
                           each->getName().c_str());
        return 0;
    }
    // The cast depends on the kind passed here: the lookup must yield nothing but consoles for it.
    auto* target = static_cast<Console*>(findGuiObject(a[1], kConsole));
    if (!target) return EC_UNKNOWN_ID;
    if (a.size() == 2) {
        vector<string> help{"help", a[0]};
        return handleHelpCommand(&help, console);
    }
    const string& command = a[2];
    const bool isDefault = target->getID() == GUIMgr::DEFAULT_CONSOLE;
    if (command == "clear") return clearCommand(*target, console);
    if (command == "close") {
        if (isDefault) {
            console->print(" Cannot close the default console\n");
            return EC_REFUSED;
        }
        // A close that fails hands its own code back as the command's result, and nothing is
        // printed.
        if (const int closed = guiManager().close(target->getID()); closed != 0) return closed;
        console->print(" Object closed\n");
        return 0;
    }
    if (command == "status") {
        // Only "disable" is refused for the default console; other values, or none, go on to
        // statusCommand.
        if (isDefault && a.size() > 3 && a[3] == "disable") {
            console->print(" Default console cannot be disabled\n");
            return EC_REFUSED;
        }
        // A null value asks for the status instead of setting it.
        return statusCommand(target->baseWidget(), a.size() > 3 ? &a[3] : nullptr, console);
    }
    if (command == "history") return historyCommand(*target, a, console);
    if (command == "save") {
        Console::PIMPL& part = partOf<Console::PIMPL>(*target);
        // The flush comes first so that lines() is read from the output as it stands afterwards.
        part.output.flush();
        return writeLines(part.output.lines(), targetFile(a, 3, *target), " Console text saved to '%s' file\n",
                          console);
    }
    return EC_BAD_ARGUMENT;
}

void completeConCommand(const vector<string>& args, int argIndex, vector<Console::Completion>& out) {
    if (argIndex == 1) appendGuiObjects(kConsole, out);
    if (argIndex >= 2 && args[1] == "info") {
        // After "info" only an id can follow, so what out already holds for this position is
        // dropped, and later positions offer nothing.
        out.clear();
        if (argIndex == 2) appendGuiObjects(kConsole, out);
        return;
    }
    if (argIndex == 3 && args[2] == "status") {
        const ObjectBase* target = findGuiObject(args[1], kConsole);
        // The flag is false only for the default console, which refuses "disable"; an id that is
        // not found gets true.
        appendStatusValues(!target || target->getID() != GUIMgr::DEFAULT_CONSOLE, out);
    }
}

}  // namespace

int registerConsoleCommands(Console* console) {
    const CommandUsages usages = {
        {"info", "Inspect the GUI manager and all consoles"},
        {"info <id>", "Inspect a console"},
        {"list", "List consoles"},
        {"<id>", "Show object actions"},
        {"<id> clear", "Clear output"},
        {"<id> close", "Close a non-default console after command execution"},
        {"<id> status [value]", "Get or set show, hide, enable or disable"},
        {"<id> history", "Show history"},
        {"<id> history clear", "Clear history"},
        {"<id> history save [file]", "Save history"},
        {"<id> save [file]", "Save output"},
    };
    return addCommandGroup(console, "con", "Console controls", usages, handleConCommand, completeConCommand);
}

int registerShortcutCommands(Console* console) {
    // If the first group fails its code is returned and "history" is not registered. Both use the
    // "con" handler, which tells them apart by their first word, and neither has a completion
    // function.
    if (const int r = addCommandGroup(console, "clear", "Clear this console", {{"", "Clear output"}}, handleConCommand, {});
        r != 0)
        return r;
    return addCommandGroup(console, "history", "History of this console",
                           {{"", "Show history"}, {"clear", "Clear history"}, {"save [file]", "Save history"}},
                           handleConCommand, {});
}

}  // namespace Kestrova
