/*
 * Builds the ordered table that pairs a group name with the function registering it. The table is
 * returned by value, so changing one caller's copy does not affect another.
 */
#include "core/commands/kit_command_groups.h"

namespace Kestrova {

// The networking group takes its place (after "physics") when that module gains its
// commands.
vector<CommandGroupRegistrar> kitCommandGroups() {
    // Order matters because registration stops at the first failure: if "gui" fails, "sys" and
    // "mem" are registered and nothing from "cur" on is.
    return {
        {"sys", registerSysCommands},
        {"mem", registerMemCommands},
        {"gui", registerGUICommands},
        {"cur", registerCursorCommands},
        {"config", registerConfigCommands},
        {"screen", registerScreenCommands},
        {"audio", registerAudioCommands},
        {"timer", registerTimerCommands},
        {"scene", registerSceneCommands},
        {"particle", registerParticleCommands},
        {"sprite", registerSpriteCommands},
        {"video", registerVideoCommands},
        {"image", registerImageCommands},
        {"font", registerFontCommands},
        {"tile", registerTileCommands},
        {"archive", registerArchiveCommands},
        {"xml", registerXMLCommands},
        {"log", registerLogCommands},
        {"physics", registerPhysicsCommands},
    };
}

}  // namespace Kestrova
