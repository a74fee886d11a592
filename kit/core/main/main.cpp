/*
 * Builds, owns and tears down the kit. The first Main::instance() call starts SDL's events,
 * constructs Main::PIMPL with its modules, publishes the pointer and then creates the default
 * console; terminate() undoes this, after which instance() would build a new kit. In between,
 * update() hands each call to the loop kept in the PIMPL, and the other methods read that same
 * state. Whether the kit counts as up depends on pInstance alone.
 */
#include <Kestrova/Archive.h>
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>
#include <Kestrova/NetTCP.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Physics.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>
#include <Kestrova/Video.h>
#include <Kestrova/XML.h>

#include "core/framework/report.h"
#include "core/log/default_log.h"
#include "core/log/log_pimpl.h"
#include "core/main/kit_loop_subsystems.h"
#include "core/main/main_pimpl.h"
#include "core/memory/accounting_state.h"
#include "core/memory/kit_alive_query.h"
#include "core/platform/platform_word.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_keyboard.h>

namespace Kestrova {

namespace {

// The trailing space separates this text from the platform word the constructor appends.
constexpr const char* kVersionTextBase = "Kestrova GDK v0.80.0 (build 2753) ";
constexpr const char* kCopyrightText = "Copyright (C) 2025 The Kestrova developers";
// Printed by requireVersion() when it refuses; keep it in step with the text above and with
// versionMajor and versionMinor, which are set separately in the constructor.
constexpr const char* kVersionNumbers = "0.80.0";

}  // namespace

// The nothrow form turns a failed allocation of the module into a null, so that it ends in
// fatalError() with the module's own message instead of an exception.
template <class Module>
Module* Main::PIMPL::createModule(const char* outOfMemory) {
    Module* module = new (std::nothrow) Module();
    if (!module) fatalError(outOfMemory);
    return module;
}

// The pointer stays set while the module goes, so that its destructor still reaches the
// log through Main.
template <class Module>
void Main::PIMPL::destroyModule(Module*& module) {
    delete module;
    module = nullptr;
}

Main* Main::pInstance = nullptr;

// Null until instance() has finished constructing Main, so module constructors that ask for the
// kit get null too.
Main::PIMPL* mainPartOrNull() {
    return Main::isInit() ? &partOf<Main::PIMPL>(Main::instance()) : nullptr;
}

Main::PIMPL::PIMPL()
    : versionText(string(kVersionTextBase) + platform::kPlatformWord),
      copyrightText(kCopyrightText),
      versionMajor(0),
      versionMinor(80) {
    // Tool and log come first here and go last in the destructor, so the other modules live wholly
    // within the log's lifetime. A new module needs a line in both lists, after those it depends
    // on here and before them there.
    tool = createModule<Tool>("Out of memory for Tool module.");
    logMgr = createModule<LogMgr>("Out of memory for LogMgr module.");
    configMgr = createModule<ConfigMgr>("Out of memory for ConfigMgr module.");
    timer = createModule<Timer>("Out of memory for Timer module.");
    archiveMgr = createModule<ArchiveMgr>("Out of memory for ArchiveMgr module.");
    xmlMgr = createModule<XMLMgr>("Out of memory for XMLMgr module.");
    audioTrackMgr = createModule<AudioTrackMgr>("Out of memory for AudioTrackMgr module.");
    imageMgr = createModule<ImageMgr>("Out of memory for ImageMgr module.");
    cursorMgr = createModule<CursorMgr>("Out of memory for CursorMgr module.");
    tileMgr = createModule<TileMgr>("Out of memory for TileMgr module.");
    spriteMgr = createModule<SpriteMgr>("Out of memory for SpriteMgr module.");
    fontMgr = createModule<FontMgr>("Out of memory for FontMgr module.");
    gfx = createModule<GFX>("Out of memory for GFX module.");
    physics = createModule<Physics>("Out of memory for Physics module.");
    videoMgr = createModule<VideoMgr>("Out of memory for VideoMgr module.");
    particleMgr = createModule<ParticleMgr>("Out of memory for ParticleMgr module.");
    guiMgr = createModule<GUIMgr>("Out of memory for GUIMgr module.");
    sceneMgr = createModule<SceneMgr>("Out of memory for SceneMgr module.");
    netTCP = createModule<NetTCP>("Out of memory for NetTCP module.");
}

Main::PIMPL::~PIMPL() {
    // Consoles are about to go; nothing may be written to them any more.
    if (logMgr)
        if (Log* log = logMgr->get(0)) partOf<Log::PIMPL>(*log).mode &= ~LM_CONSOLE;

    destroyModule(netTCP);
    destroyModule(sceneMgr);
    destroyModule(guiMgr);
    destroyModule(particleMgr);
    destroyModule(videoMgr);
    destroyModule(gfx);
    destroyModule(physics);
    destroyModule(fontMgr);
    destroyModule(spriteMgr);
    destroyModule(tileMgr);
    destroyModule(cursorMgr);
    destroyModule(imageMgr);
    destroyModule(audioTrackMgr);
    destroyModule(xmlMgr);
    destroyModule(archiveMgr);
    destroyModule(timer);
    destroyModule(configMgr);
    // Has to be written before the log manager goes, and is left out when SDL's events never
    // started.
    if (sdlEventsStarted)
        if (Log* log = defaultLog()) log->msg(LL_INFO, "\n[Kestrova] Info: GDK closed.\n");
    destroyModule(logMgr);
    destroyModule(tool);

    sdlEventsStarted = false;
    versionMajor = versionMinor = versionPatch = 0;
    versionText.clear();
    copyrightText.clear();
}

// Called once pInstance is set: code reached from here that calls Main::instance() then gets this
// kit instead of starting to construct a second one.
void Main::PIMPL::createDefaultConsole() {
    // A console whose command registration fails is destroyed again, and the kit runs on
    // without one.
    guiMgr->create("Kestrova GDK Console", GUIMgr::KIND_CONSOLE);
}

Main::Main() {
    // Installed before the PIMPL and its modules are allocated; it answers false until instance()
    // sets pInstance.
    CMem::setKitAliveQuery(&Main::isInit);
    // Started before any module is constructed. A failure does not stop the kit here: the result
    // is remembered, and terminate() then skips SDL_Quit().
    bool eventsStarted = SDL_InitSubSystem(SDL_INIT_EVENTS);
    PIMPL* part = new (std::nothrow) PIMPL();
    if (!part) fatalError("Out of memory for Main allocation.");
    part->sdlEventsStarted = eventsStarted;
    pImpl = part;
}

Main::~Main() = default;

Main& Main::instance() {
    if (pInstance) return *pInstance;
    Main* kit = new (std::nothrow) Main();
    // The more specific cause is tested first, since the plain message below would fit this case
    // as well.
    if (!kit && !Accounting::serving.load())
        fatalError("Could not allocate Kestrova Main instance: the memory accounting was ended by CMem::destroy().");
    if (!kit) fatalError("Could not allocate Kestrova Main instance.");
    pInstance = kit;
    partOf<PIMPL>(*kit).createDefaultConsole();
    return *kit;
}

bool Main::isInit() { return pInstance != nullptr; }

// The order matters. The modules go while pInstance and pImpl are still set, so their destructors
// can reach the kit; SDL_Quit() follows once none is left to use SDL; pInstance is cleared before
// Main itself is deleted. A second call finds no kit and does nothing.
void Main::terminate() {
    if (Main* kit = pInstance) {
        PIMPL* part = static_cast<PIMPL*>(kit->pImpl);
        // Copied out because the flag goes with the PIMPL, before it is needed.
        bool quitSdl = part->sdlEventsStarted;
        delete part;
        kit->pImpl = nullptr;
        if (quitSdl) SDL_Quit();
        pInstance = nullptr;
        delete kit;
    }
    pInstance = nullptr;
}

// The adapter lasts for one call; what must survive between calls is in p.loop. Callers such as
// intro() repeat the call until it returns 0.
int Main::update(SDL_Event* event) {
    PIMPL& p = partOf<PIMPL>(*this);
    KitLoopSubsystems modules(p);
    return p.loop.step(event, modules);
}

// The argument is ignored, and the result is true even when there is no report to write to.
bool Main::info(int) {
    ReportScope report("\n[Main Module] Info:\n");
    if (report) report->msg(LL_INFO, "- %s\n", partOf<PIMPL>(*this).versionText.c_str());
    return true;
}

const string& Main::getVersion() const { return partOf<PIMPL>(*this).versionText; }

const string& Main::getCopyright() const { return partOf<PIMPL>(*this).copyrightText; }

// The date and time are those at which this source file was compiled, not the whole library.
void Main::printVersion() {
    const PIMPL& p = partOf<PIMPL>(*this);
    if (Log* log = defaultLog())
        log->msg(LL_INFO, "\n[Kestrova] Info: %s - %s - Compiled on %s %s\n", p.versionText.c_str(),
                 p.copyrightText.c_str(), __DATE__, __TIME__);
}

bool Main::requireVersion(uint8_t major, uint8_t minor) {
    const PIMPL& p = partOf<PIMPL>(*this);
    // Major and minor are folded into one number: 0.80 gives 80, so a demand for 0.80 passes,
    // while 0.81 (81) and 1.0 (100) are refused. The order holds as long as minor stays below 100;
    // the patch number takes no part.
    if (p.versionMajor * 100 + p.versionMinor >= major * 100 + minor) return true;
    if (Log* log = defaultLog())
        log->msg(LL_ERROR, "\n[Kestrova] Error: found v%s and minimum v%d.%d is required.\n\n", kVersionNumbers, major,
                 minor);
    return false;
}

float Main::getDeltaTime() const { return partOf<PIMPL>(*this).loop.deltaTime; }

// The timer's rate is read at each call, so a rate changed while running counts at once.
float Main::getLogicDeltaTime() const {
    const PIMPL& p = partOf<PIMPL>(*this);
    return p.loop.getLogicDeltaTime(p.timer->getLFR());
}

float Main::getInterpolationFactor() const {
    const PIMPL& p = partOf<PIMPL>(*this);
    return p.loop.getInterpolationFactor(p.timer->getLFR());
}

const char* Main::getKeyName(unsigned key) const { return SDL_GetKeyName(key); }

// The loop tracks physical keys, so the key code is first mapped to a scancode through the current
// keyboard layout.
bool Main::getKeyState(unsigned key) const {
    // SDL's own key state says down for a key typed into a field, which the game never saw.
    return partOf<PIMPL>(*this).loop.gameHolds(SDL_GetScancodeFromKey(key, nullptr));
}

// Returns -1 when no window of the application has the keyboard, and EC_UNKNOWN_ID when the one
// that has it is not a screen of the configuration manager.
int Main::getKeyboardFocus() const {
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window) return -1;
    Screen* screen = partOf<PIMPL>(*this).configMgr->get(window);
    return screen ? screen->getID() : EC_UNKNOWN_ID;
}

// The references these accessors return hold only until terminate(). Code that may run while
// modules are being constructed or torn down asks the functions of kit_modules.h instead, which
// can answer null.
ArchiveMgr& Main::archiveMgr() { return *partOf<PIMPL>(*this).archiveMgr; }
AudioTrackMgr& Main::audioTrackMgr() { return *partOf<PIMPL>(*this).audioTrackMgr; }
ConfigMgr& Main::configMgr() { return *partOf<PIMPL>(*this).configMgr; }
CursorMgr& Main::cursorMgr() { return *partOf<PIMPL>(*this).cursorMgr; }
FontMgr& Main::fontMgr() { return *partOf<PIMPL>(*this).fontMgr; }
GFX& Main::gfx() { return *partOf<PIMPL>(*this).gfx; }
GUIMgr& Main::guiMgr() { return *partOf<PIMPL>(*this).guiMgr; }
ImageMgr& Main::imageMgr() { return *partOf<PIMPL>(*this).imageMgr; }
LogMgr& Main::logMgr() { return *partOf<PIMPL>(*this).logMgr; }
NetTCP& Main::netTCP() { return *partOf<PIMPL>(*this).netTCP; }
ParticleMgr& Main::particleMgr() { return *partOf<PIMPL>(*this).particleMgr; }
Physics& Main::physics() { return *partOf<PIMPL>(*this).physics; }
SceneMgr& Main::sceneMgr() { return *partOf<PIMPL>(*this).sceneMgr; }
SpriteMgr& Main::spriteMgr() { return *partOf<PIMPL>(*this).spriteMgr; }
TileMgr& Main::tileMgr() { return *partOf<PIMPL>(*this).tileMgr; }
Timer& Main::timer() { return *partOf<PIMPL>(*this).timer; }
Tool& Main::tool() { return *partOf<PIMPL>(*this).tool; }
VideoMgr& Main::videoMgr() { return *partOf<PIMPL>(*this).videoMgr; }
XMLMgr& Main::xmlMgr() { return *partOf<PIMPL>(*this).xmlMgr; }

}  // namespace Kestrova
