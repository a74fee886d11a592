// "log": the log manager's group, with output controls per log.
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>

#include <string_view>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"

namespace Kestrova {

namespace {

// The index is cast straight to eLogLevel, so the order of the names must match the enum values:
// "warning" at index 3 becomes level 3. A name outside the table gives LL_OFF, the same as "off".
eLogLevel levelNamed(std::string_view name) {
    constexpr std::string_view names[] = {"off", "critical", "error", "warning", "info", "debug", "trace"};
    for (int level = LL_OFF; level <= LL_TRACE; ++level)
        if (names[level] == name) return static_cast<eLogLevel>(level);
    return LL_OFF;
}

// LM_NULL is the result for "null" and for a word that matches neither name.
eLogMode modeNamed(std::string_view name) {
    if (name == "console") return LM_CONSOLE;
    if (name == "stdout") return LM_STDOUT;
    return LM_NULL;
}

// Turns a bool into a command code; the results of setLogLevel and setLogMode are returned as they
// come.
int fromSuccess(bool done) { return done ? 0 : EC_REFUSED; }

}  // namespace

int registerLogCommands(Console* console) {
    return registerManagerCommands(
        console, "log", "Log inspection and controls", []() -> ManagerBase& { return Main::instance().logMgr(); },
        {{"pause <id>", "Pause output"},
         {"resume <id>", "Resume output"},
         {"level <id> off|critical|error|warning|info|debug|trace", "Set verbosity without reopening files"},
         {"mode <id> console|stdout|null", "Select an output destination"},
         {"timestamp <id> on|off", "Toggle timestamps"}},
        [](vector<string>* args, Console*, ObjectBase* object) -> int {
            // For the five commands above, the shared dispatcher has already resolved argument 2
            // to an object, because each usage has "<id>" as its second word.
            Log& log = *static_cast<Log*>(object);
            const string& command = (*args)[1];
            if (command == "pause") return fromSuccess(log.pause());
            if (command == "resume") return fromSuccess(log.resume());
            if (command == "level") return log.setLogLevel(levelNamed((*args)[3]));
            if (command == "mode") return log.setLogMode(modeNamed((*args)[3]), string());
            // Handles "timestamp"; a word other than "on" switches timestamps off.
            return fromSuccess(log.setTimeStamp((*args)[3] == "on"));
        },
        {}, 0);
}

}  // namespace Kestrova
