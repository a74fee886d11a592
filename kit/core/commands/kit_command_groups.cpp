#include "core/commands/kit_command_groups.h"

namespace Kestrova {

// The physics group takes its place (between "log" and "net") when that module gains its
// commands.
vector<CommandGroupRegistrar> kitCommandGroups() {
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
        {"net", registerNetCommands},
    };
}

}  // namespace Kestrova
