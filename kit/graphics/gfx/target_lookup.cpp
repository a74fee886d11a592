/*
 * Both screen queries go through one lookup and pass its null on, and no manager is asked before
 * Main is initialised, so callers have a single null check to make.
 */
#include "graphics/gfx/target_lookup.h"

#include <Kestrova/Config.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

namespace Kestrova {

namespace {

Screen* screenById(int id) { return Main::isInit() ? Main::instance().configMgr().get(id) : nullptr; }

}  // namespace

SDL_Renderer* rendererOfScreen(int id) {
    Screen* screen = screenById(id);
    return screen ? screen->getRenderer() : nullptr;
}

SDL_Surface* snapshotOfScreen(int id) {
    Screen* screen = screenById(id);
    return screen ? screen->getSnapshot() : nullptr;
}

Image* imageById(int id) { return Main::isInit() ? Main::instance().imageMgr().get(id) : nullptr; }

}  // namespace Kestrova
