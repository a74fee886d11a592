#pragma once
#include <Kestrova/Main.h>

#include "core/framework/pimpl.h"

namespace Kestrova {

class Main::PIMPL : public PIMPL_B {
public:
    PIMPL();
    ~PIMPL() override;

    // The default in-game console, made once the instance is reachable.
    void createDefaultConsole();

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
    const bool* keyboardState = nullptr;

    // State of the update loop.
    int ticksRan = 0;
    int dueSteps = 0;
    uint64_t frameNow = 0;
    uint64_t frameEnd = 0;
    float deltaTime = 0.0f;
    float logicStep = 0.0f;
    uint64_t logicAccumulator = 0;
    uint64_t renderNow = 0;
    uint64_t renderPrev = 0;
    uint64_t renderAccumulator = 0;
};

// The kit's private part while the kit is up, also while it is being torn down (the
// modules already gone are null then); null while it is being built and when it is down.
Main::PIMPL* mainPartOrNull();

}  // namespace Kestrova
