// "dw": listing, closing, showing and tuning debug windows, and removing their watches.
#include "core/commands/command_group.h"
#include "core/framework/names.h"
#include "gui/commands/gui_command_support.h"
#include "gui/manager/gui_mgr_pimpl.h"
#include "gui/debug/debug_window_pimpl.h"

#include <climits>

namespace Kestrova {

namespace {

// Runs the "dw" command on debug windows: the second word is "info", "list" or a window id, and
// after an id the third word picks the action. handleDwCommand finds the window and passes refresh
// and watch to their own functions, status to the shared statusCommand. Answers are printed to the
// console typed in, and the result is 0 or an error code. completeDwCommand follows the same word
// positions, so a new action has to be added to both if its argument is to be completed.
constexpr uint32_t kDebugWindow = GUIMgr::KIND_DEBUGWINDOW;

int refreshCommand(DebugWindow& window, const vector<string>& args, Console* console) {
    if (args.size() > 3) {
        int ms = 0;
        // Text that is no number, or a negative one, is refused before the window is touched; 0 is
        // accepted.
        if (!parseIntInRange(args[3], &ms, 0, INT_MAX)) return EC_BAD_ARGUMENT;
        if (const int set = window.setRefreshInterval(ms); set != 0) return set;
    }
    // Reads the interval back from the window, so getting and setting end in the same line with
    // the value in force.
    console->print(" Refresh interval: %dms\n", window.getRefreshInterval());
    return 0;
}

int watchCommand(DebugWindow& window, const vector<string>& args, Console* console) {
    if (args.size() > 3) {
        const string& name = args[3];
        // An unknown name ends the command here with an error, without the list of watches.
        if (window.removeWatch(name) != 0) {
            console->print(" Watch '%s' not found\n", name.c_str());
            return EC_UNKNOWN_ID;
        }
        console->print(" Watch '%s' removed\n", name.c_str());
    }
    // Reached with or without a name, so a removal is followed by the watches that remain.
    for (const DebugWindow::PIMPL::Watch& watch : partOf<DebugWindow::PIMPL>(window).watches)
        console->print(" %s\n", watch.format().c_str());
    return 0;
}

int handleDwCommand(vector<string>* args, Console* console) {
    const vector<string>& a = *args;
    if (a[1] == "info") return infoCommand(a, kDebugWindow);
    if (a[1] == "list") {
        // Extra words after "list" are an error here, not an id to look up.
        if (a.size() != 2) return EC_BAD_ARGUMENT;
        for (DebugWindow* each : guiManagerPart().debugWindows)
            console->print(" id %d - '%s'\n", static_cast<int>(static_cast<uint32_t>(each->getID()) - kDebugWindow),
                           each->getName().c_str());
        return 0;
    }
    auto* window = static_cast<DebugWindow*>(findGuiObject(a[1], kDebugWindow));
    if (!window) return EC_UNKNOWN_ID;
    // An id alone prints the help of the command, whose name is in a[0].
    if (a.size() == 2) {
        vector<string> help{"help", a[0]};
        return handleHelpCommand(&help, console);
    }
    const string& command = a[2];
    if (command == "close") {
        // The message below appears only after a close that returned 0; other codes are passed on.
        if (const int closed = guiManager().close(window->getID()); closed != 0) return closed;
        console->print(" Object closed\n");
        return 0;
    }
    if (command == "refresh") return refreshCommand(*window, a, console);
    if (command == "status") return statusCommand(window->baseWidget(), a.size() > 3 ? &a[3] : nullptr, console);
    if (command == "watch") return watchCommand(*window, a, console);
    return EC_BAD_ARGUMENT;
}

void completeDwCommand(const vector<string>& args, int argIndex, vector<Console::Completion>& out) {
    if (argIndex == 1) appendGuiObjects(kDebugWindow, out);
    if (argIndex >= 2 && args[1] == "info") {
        // "info" takes a window id where other commands have an action, so entries already in out
        // are replaced by ids.
        out.clear();
        if (argIndex == 2) appendGuiObjects(kDebugWindow, out);
        return;
    }
    // Position 3 is the argument after the action, as in "dw <id> watch <name>"; from here on
    // args[2] holds that action.
    if (argIndex != 3) return;
    if (args[2] == "status") appendStatusValues(true, out);
    // The names come from the window's present watches; an unknown id adds none.
    if (args[2] == "watch")
        if (auto* window = static_cast<DebugWindow*>(findGuiObject(args[1], kDebugWindow)))
            for (const DebugWindow::PIMPL::Watch& watch : partOf<DebugWindow::PIMPL>(*window).watches)
                out.push_back(Console::Completion{watch.name, "Remove watch"});
}

}  // namespace

int registerDebugWindowCommands(Console* console) {
    const CommandUsages usages = {
        {"info", "Inspect the GUI manager and all debug windows"},
        {"info <id>", "Inspect a debug window"},
        {"list", "List debug windows"},
        {"<id>", "Show object actions"},
        {"<id> close", "Close window"},
        {"<id> refresh [ms]", "Get or set refresh interval"},
        {"<id> status [value]", "Get or set visibility"},
        {"<id> watch [name]", "List watches or remove a named watch"},
    };
    return addCommandGroup(console, "dw", "Debug window controls", usages, handleDwCommand, completeDwCommand);
}

}  // namespace Kestrova
