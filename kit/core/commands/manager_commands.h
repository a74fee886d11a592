#pragma once
// The command group every manager gets: "list", "info" and "info <id>" before the
// manager's own commands, with "<id>" arguments resolved to objects before its handler runs.
#include <Kestrova/Console.h>

#include "core/commands/command_group.h"

namespace Kestrova {

class ManagerBase;

// Reaches the manager when a command runs, so a group never holds a module itself.
using ManagerReach = ManagerBase& (*)();

// The object is the one named by argument 2 for commands whose second usage word is
// "<id>", null for the others.
using ManagerCommandHandler = std::function<int(vector<string>* args, Console* console, ObjectBase* object)>;

// classTag 0 lists and resolves every object of the manager; another tag only that kind.
int registerManagerCommands(Console* console, const string& group, const string& description, ManagerReach manager,
                            const CommandUsages& ownUsages, ManagerCommandHandler handler,
                            Console::CompletionFunction completion, uint32_t classTag);

}  // namespace Kestrova
