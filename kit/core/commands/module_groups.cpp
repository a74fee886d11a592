// Manager groups whose own commands arrive with their modules: until then each answers
// the template's "list", "info" and "info <id>".
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"

namespace Kestrova {

namespace {

int registerTemplateGroup(Console* console, const char* group, const char* description, ManagerReach manager,
                          uint32_t classTag = 0) {
    return registerManagerCommands(console, group, description, manager, {}, {}, {}, classTag);
}

}  // namespace

int registerGUICommands(Console* console) {
    // Only panels are listed and resolved by the "gui" group.
    return registerTemplateGroup(
        console, "gui", "Panel, widget and theme controls", []() -> ManagerBase& { return Main::instance().guiMgr(); },
        GUIMgr::KIND_PANEL);
}

int registerTileCommands(Console* console) {
    return registerTemplateGroup(console, "tile", "Tileset resources",
                                 []() -> ManagerBase& { return Main::instance().tileMgr(); });
}

}  // namespace Kestrova
