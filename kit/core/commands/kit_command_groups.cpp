#include "core/commands/kit_command_groups.h"

namespace Kestrova {

// The cursor, configuration, physics and networking groups take their places (after "gui",
// before "screen", and after "log") when those modules gain their commands.
vector<CommandGroupRegistrar> kitCommandGroups() {
    return {
        {"sys", registerSysCommands},
        {"mem", registerMemCommands},
        {"gui", registerGUICommands},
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
    };
}

}  // namespace Kestrova
