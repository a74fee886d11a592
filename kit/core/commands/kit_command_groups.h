#pragma once
// The command groups every console receives, one registrar per group or family of groups.
#include <Kestrova/Console.h>

namespace Kestrova {

struct CommandGroupRegistrar {
    const char* group;
    int (*registerOn)(Console* console);
};

// In the order every new console receives them.
vector<CommandGroupRegistrar> kitCommandGroups();

// Gives a new console the groups of the running kit, in order, stopping at the first
// failure; 0 or that failure's code.
int registerKitCommandGroups(Console* console);

int registerSysCommands(Console* console);
int registerMemCommands(Console* console);
int registerGUICommands(Console* console);
int registerConfigCommands(Console* console);
int registerScreenCommands(Console* console);
int registerAudioCommands(Console* console);
int registerTimerCommands(Console* console);
int registerSceneCommands(Console* console);
int registerParticleCommands(Console* console);
int registerSpriteCommands(Console* console);
int registerCursorCommands(Console* console);
int registerVideoCommands(Console* console);
int registerImageCommands(Console* console);
int registerFontCommands(Console* console);
int registerTileCommands(Console* console);
int registerArchiveCommands(Console* console);
int registerXMLCommands(Console* console);
int registerLogCommands(Console* console);
int registerPhysicsCommands(Console* console);

int registerNetCommands(Console* console);

}  // namespace Kestrova
