#include "graphics/gfx/target_lookup.h"

#include <Kestrova/Config.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

namespace Kestrova {

// Seam: screens have no renderer until their subsystem arrives.
SDL_Renderer* rendererOfScreen(int) { return nullptr; }

// Seam: screens take no snapshots until their subsystem arrives.
SDL_Surface* snapshotOfScreen(int) { return nullptr; }

Image* imageById(int id) { return Main::isInit() ? Main::instance().imageMgr().get(id) : nullptr; }

// Seam: images hold no surface until their subsystem arrives.
SDL_Surface* surfaceOfImage(Image&) { return nullptr; }

// Seam: images have no textures to refresh until their subsystem arrives.
bool markImageDirty(Image&, const SDL_Rect&) { return false; }

}  // namespace Kestrova
