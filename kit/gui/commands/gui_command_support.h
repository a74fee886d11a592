#pragma once
// What the GUI's console commands share: reaching the GUI manager, naming its objects, and
// the status and report subcommands of consoles, debug windows and panels.
#include <Kestrova/Console.h>
#include <Kestrova/GUI.h>

namespace Kestrova {

GUIMgr& guiManager();
GUIMgr::PIMPL& guiManagerPart();
// The object of that kind named by its name or its id, else null.
ObjectBase* findGuiObject(const string& nameOrId, uint32_t kind);
// The (local id, name) pairs of every object of that kind, as completion candidates.
void appendGuiObjects(uint32_t kind, vector<Console::Completion>& out);

// Shows, hides, enables or disables the widget when a value is given, then prints its status.
int statusCommand(Widget& widget, const string* value, Console* console);
// The values a status subcommand takes, as completion candidates.
void appendStatusValues(bool withDisable, vector<Console::Completion>& out);
// "<group> info" and "<group> info <id>" for one kind of object.
int infoCommand(const vector<string>& args, uint32_t kind);

// Registered as "help" on every console; also what a group typed without a subcommand runs.
int handleHelpCommand(vector<string>* args, Console* console);
void completeHelpCommand(const Console& console, const vector<string>& args, int argIndex,
                         vector<Console::Completion>& out);

int registerConsoleCommands(Console* console);
// "clear" and "history", which act on the console they are typed in.
int registerShortcutCommands(Console* console);
int registerDebugWindowCommands(Console* console);
int registerPanelCommands(Console* console);

}  // namespace Kestrova
