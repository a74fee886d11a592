// The console's "tile" group: the manager template's "list", "info" and "info <id>".
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"

namespace Kestrova {

int registerTileCommands(Console* console) {
    return registerManagerCommands(console, "tile", "Tileset resources",
                                   []() -> ManagerBase& { return Main::instance().tileMgr(); }, {}, {}, {}, 0);
}

}  // namespace Kestrova
