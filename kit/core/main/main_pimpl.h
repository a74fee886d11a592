#pragma once
#include <Kestrova/Main.h>

#include "core/commands/kit_command_groups.h"
#include "core/framework/pimpl.h"
#include "core/main/update_loop.h"

namespace Kestrova {

class Main::PIMPL : public PIMPL_B {
public:
    PIMPL();
    ~PIMPL() override;

    // The default in-game console, made once the instance is reachable.
    void createDefaultConsole();
    // Registers every group of commandGroups on a new console, stopping at the first
    // failure; 0 or that failure's code.
    static int registerAllCommands(Main* kit, Console* console);

    bool sdlEventsStarted = false;
    ConfigMgr* configMgr = nullptr;
    LogMgr* logMgr = nullptr;
    ArchiveMgr* archiveMgr = nullptr;
    XMLMgr* xmlMgr = nullptr;
    Timer* timer = nullptr;
    Tool* tool = nullptr;
    AudioTrackMgr* audioTrackMgr = nullptr;
    ImageMgr* imageMgr = nullptr;
    CursorMgr* cursorMgr = nullptr;
    TileMgr* tileMgr = nullptr;
    SpriteMgr* spriteMgr = nullptr;
    FontMgr* fontMgr = nullptr;
    GFX* gfx = nullptr;
    Physics* physics = nullptr;
    VideoMgr* videoMgr = nullptr;
    ParticleMgr* particleMgr = nullptr;
    GUIMgr* guiMgr = nullptr;
    SceneMgr* sceneMgr = nullptr;
    NetTCP* netTCP = nullptr;
    string versionText;
    string copyrightText;
    uint16_t versionMajor = 0;
    uint16_t versionMinor = 0;
    uint16_t versionPatch = 0;
    UpdateLoop loop;
    // The command groups every new console receives, in order.
    vector<CommandGroupRegistrar> commandGroups = kitCommandGroups();
private:
    // Some modules can be made and destroyed only by Main, whose friendship reaches here.
    template <class Module>
    static Module* createModule(const char* outOfMemory);
    template <class Module>
    static void destroyModule(Module*& module);
};

// The kit's private part while the kit is up, also while it is being torn down (the
// modules already gone are null then); null while it is being built and when it is down.
Main::PIMPL* mainPartOrNull();

}  // namespace Kestrova
