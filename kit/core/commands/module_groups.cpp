// Manager groups whose own commands arrive with their modules: until then each answers
// the template's "list", "info" and "info <id>".
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"

namespace Kestrova {

namespace {

int registerTemplateGroup(Console* console, const char* group, const char* description, ManagerReach manager) {
    return registerManagerCommands(console, group, description, manager, {}, {}, {}, 0);
}

}  // namespace

int registerTileCommands(Console* console) {
    return registerTemplateGroup(console, "tile", "Tileset resources",
                                 []() -> ManagerBase& { return Main::instance().tileMgr(); });
}

}  // namespace Kestrova
