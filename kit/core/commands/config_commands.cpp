// "config" and "screen": device information and display controls of the configuration manager.
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/commands/command_group.h"
#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"
#include "core/framework/names.h"

namespace Kestrova {

namespace {

constexpr int kMaxScreenSide = 32768;

// Turns the yes or no of a call into the console's result, where 0 means success.
int fromSuccess(bool done) { return done ? 0 : EC_REFUSED; }

// Both "size" and "logical" have the width and height at 3 and 4, after the group, the command and
// the id. Text that is no number, or a side outside 1 to kMaxScreenSide, fails the whole size.
bool parseSize(const vector<string>& args, int* width, int* height) {
    return parseIntInRange(args[3], width, 1, kMaxScreenSide) && parseIntInRange(args[4], height, 1, kMaxScreenSide);
}

// "window" has no line of its own and is what any other word gives. A mode added to the usage line
// needs a line here too, or it would open a window.
eConfigScreenMode screenModeNamed(const string& word) {
    if (word == "fullscreen") return CSM_FULLSCREEN;
    if (word == "exclusive") return CSM_EXCLUSIVE;
    return CSM_WINDOW;
}

// As with the modes, "disabled" is the result for every word not listed.
SDL_RendererLogicalPresentation presentationNamed(const string& word) {
    if (word == "stretch") return SDL_LOGICAL_PRESENTATION_STRETCH;
    if (word == "letterbox") return SDL_LOGICAL_PRESENTATION_LETTERBOX;
    if (word == "overscan") return SDL_LOGICAL_PRESENTATION_OVERSCAN;
    if (word == "integer") return SDL_LOGICAL_PRESENTATION_INTEGER_SCALE;
    return SDL_LOGICAL_PRESENTATION_DISABLED;
}

int screenCommand(vector<string>* args, Console*, ObjectBase* object) {
    // The cast is unchecked and relies on registerScreenCommands naming the configuration manager
    // as the source of the objects, so this handler must not be registered for another manager.
    Screen& screen = *static_cast<Screen*>(object);
    const vector<string>& words = *args;
    const string& command = words[1];
    int width = 0;
    int height = 0;
    if (command == "size") {
        if (!parseSize(words, &width, &height)) return EC_BAD_ARGUMENT;
        return screen.setSize(width, height);
    }
    // words[2] is the screen's id, so the command's own arguments start at 3.
    if (command == "mode") return screen.setMode(screenModeNamed(words[3]));
    if (command == "vsync") return fromSuccess(screen.setVSync(words[3] == "on"));
    if (command == "show") return screen.show();
    if (command == "logical") {
        if (!parseSize(words, &width, &height)) return EC_BAD_ARGUMENT;
        return fromSuccess(screen.setLogicalPresentation(width, height, presentationNamed(words[5])));
    }
    if (command == "snapshot") {
        // Tested before saving, so a snapshot does not replace a file that is already there.
        if (Main::instance().tool().fileExists(words[3])) return EC_REFUSED;
        return screen.saveSnapshot(words[3]);
    }
    return EC_BAD_ARGUMENT;
}

}  // namespace

// "info" concerns the whole configuration and takes no id, so this is a plain command group and
// not one that looks up an object first.
int registerConfigCommands(Console* console) {
    return addCommandGroup(
        console, "config", "Configuration and device information",
        {{"info", "Inspect graphics, audio and available devices"}},
        [](vector<string>*, Console*) -> int { return fromSuccess(Main::instance().configMgr().info(0)); }, {});
}

// The first word of each usage line must match a comparison in screenCommand, and the order of the
// words after it fixes the indexes read there. Change both together.
int registerScreenCommands(Console* console) {
    return registerManagerCommands(
        console, "screen", "Screen inspection and display controls",
        []() -> ManagerBase& { return Main::instance().configMgr(); },
        {{"size <id> <width> <height>", "Set window size"},
         {"mode <id> window|fullscreen|exclusive", "Set display mode"},
         {"vsync <id> on|off", "Enable or disable VSync"},
         {"show <id>", "Show a screen"},
         {"logical <id> <width> <height> disabled|stretch|letterbox|overscan|integer", "Set logical presentation"},
         {"snapshot <id> <file>", "Save a screenshot; existing destination files are rejected"}},
        screenCommand, {}, 0);
}

}  // namespace Kestrova
