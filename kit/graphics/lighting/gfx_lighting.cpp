// The lighting operations of the module: the pass runs on the renderer of one screen.
#include <Kestrova/Config.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>

#include "graphics/gfx/gfx_pimpl.h"
#include "graphics/gfx/target_ids.h"

namespace Kestrova {

// Starts a pass covering one screen, with its renderer and size taken from the configuration
// manager. The current tick count is handed over here, as drawLight passes no time of its own.
bool GFX::beginLighting(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int screenId, const SDL_Rect* rect) {
    LightingPass& lighting = partOf<PIMPL>(*this).lighting;
    // A pass already running is refused before anything changes, and the library must be
    // initialised before its instance is used below.
    if (lighting.isActive() || !isScreenTargetId(screenId) || !Main::isInit()) return false;
    Screen* screen = Main::instance().configMgr().get(screenId);
    if (!screen) return false;
    return lighting.begin(screen->getRenderer(), screenId, screen->getWidth(), screen->getHeight(), rect, r, g, b, a,
                          Main::instance().timer().getTicksNow());
}

// Like the other forwarding methods here, it does not ask whether a pass is active; the pass
// itself decides and its answer is returned unchanged.
bool GFX::addLightOccluderSegment(float x1, float y1, float x2, float y2) {
    return partOf<PIMPL>(*this).lighting.addOccluderSegment(x1, y1, x2, y2);
}

bool GFX::addLightOccluderRect(float x1, float y1, float x2, float y2) {
    return partOf<PIMPL>(*this).lighting.addOccluderRect(x1, y1, x2, y2);
}

bool GFX::addLightOccluderPolygon(const float* xs, const float* ys, int count) {
    return partOf<PIMPL>(*this).lighting.addOccluderPolygon(xs, ys, count);
}

bool GFX::addLightOccluderCircle(float x, float y, float radius) {
    return partOf<PIMPL>(*this).lighting.addOccluderCircle(x, y, radius);
}

bool GFX::drawLight(const GFXLight& light) { return partOf<PIMPL>(*this).lighting.drawLight(light); }

bool GFX::endLighting() { return partOf<PIMPL>(*this).lighting.end(); }

}  // namespace Kestrova
