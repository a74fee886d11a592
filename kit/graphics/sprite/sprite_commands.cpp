// "sprite": the managers' group with the playback of a sprite.
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"
#include "core/framework/names.h"
#include "core/framework/pimpl_manager.h"

#include <cmath>

namespace Kestrova {

namespace {

// Expects the manager's name in args[0], the command in args[1], the sprite's id in args[2] and a
// value, if the command takes one, in args[3]. args[1] is read before the size is looked at, so
// the caller must pass at least two entries. The object must be a Sprite, as the cast is
// unchecked.
int runCommand(vector<string>* args, Console* console, ObjectBase* object) {
    Sprite& sprite = *static_cast<Sprite*>(object);
    const vector<string>& a = *args;
    const string& command = a[1];
    if (command == "pause" && a.size() == 3) return sprite.pause() ? 0 : EC_BAD_ARGUMENT;
    if (command == "resume" && a.size() == 3) return sprite.resume() ? 0 : EC_BAD_ARGUMENT;
    if (command == "animations" && a.size() == 3) {
        for (int i = 0; i < sprite.getAnimCount(); ++i) {
            unsigned short state = 0;
            sprite.getAnimStateIndex(i, &state);
            console->print(" %d - state %u\n", i, unsigned(state));
        }
        return 0;
    }
    // From here on each command needs exactly one value after the id. A "pause" with a fourth
    // argument gets past this line too, matches no branch below and ends at the last return.
    if (a.size() != 4) return EC_BAD_ARGUMENT;
    int index = 0;
    if (command == "animation") {
        // A sprite without animations makes the range 0 to -1, which holds no index.
        if (!parseIntInRange(a[3], &index, 0, sprite.getAnimCount() - 1)) return EC_BAD_ARGUMENT;
        return sprite.selectAnimIndex(index) ? 0 : EC_REFUSED;
    }
    if (command == "frame") {
        // Only the sign and the int range are tested here. An index beyond the animation's frames
        // is left to selectFrameIndex, where -1 stands for the current animation, and a false from
        // it comes back as EC_REFUSED.
        if (!parseIntInRange(a[3], &index, 0, 2147483647)) return EC_BAD_ARGUMENT;
        return sprite.selectFrameIndex(-1, index) ? 0 : EC_REFUSED;
    }
    if (command == "speed") {
        float speed = 0.0f;
        // NaN is not <= 0, so the isfinite test is what keeps it out, along with infinity.
        if (!Main::instance().tool().strToFloat(a[3], speed) || !std::isfinite(speed) || speed <= 0.0f)
            return EC_BAD_ARGUMENT;
        return sprite.setSpeed(speed) ? 0 : EC_BAD_ARGUMENT;
    }
    return EC_BAD_ARGUMENT;
}

// The decimal numbers 0 to count - 1.
void appendIndices(int count, vector<Console::Completion>& out) {
    for (int i = 0; i < count; ++i) out.push_back(Console::Completion{string(std::to_string(i).c_str()), ""});
}

// Offers values only for the argument after the id. A name or id that finds no sprite, or a
// command other than "animation" and "frame", adds nothing to the list.
void completeIndex(const vector<string>& args, int argIndex, vector<Console::Completion>& out) {
    if (argIndex != 3 || args.size() < 3) return;
    SpriteMgr& sprites = Main::instance().spriteMgr();
    auto* sprite = static_cast<Sprite*>(partOf<PIMPL_M>(sprites).findByNameOrId(args[2], 0));
    if (!sprite) return;
    if (args[1] == "animation") appendIndices(sprite->getAnimCount(), out);
    if (args[1] == "frame") appendIndices(sprite->getFrameCountIndex(-1), out);
}

}  // namespace

int registerSpriteCommands(Console* console) {
    CommandUsages usages = {
        {"pause <id>", "Pause animation"},
        {"resume <id>", "Resume animation"},
        {"animation <id> <index>", "Select animation by index"},
        {"frame <id> <index>", "Select a frame of the current animation"},
        {"speed <id> <scale>", "Set animation speed"},
        {"animations <id>", "List animation indices and state IDs"},
    };
    // The manager is handed over as a function, so it is looked up when that function is called
    // and no reference is kept here.
    return registerManagerCommands(console, "sprite", "Sprite animation controls",
                                   []() -> ManagerBase& { return Main::instance().spriteMgr(); }, usages, runCommand,
                                   completeIndex, 0);
}

}  // namespace Kestrova
