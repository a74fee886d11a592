/*
 * Advances a scene's layers by one logic tick and draws them as a frame. An update scrolls the
 * cameras that move by themselves, runs the layers and their particles, lets the following cameras
 * catch up, and then advances the position histories. Rendering places the cameras from those
 * histories, blending the last two positions for smooth layers, then multiplies the lighting over
 * the frame and draws the object overlays on top. Both hold the scene busy meanwhile, so closes
 * and clears asked for by callbacks wait until the outermost call ends.
 */
#include <Kestrova/Config.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>

#include "scene/object_overlays.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_pimpl.h"

#include <SDL3/SDL_render.h>

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

// Expected in the top byte of a screen's id: 0x04000001 passes the check in render, 0x03000001
// does not.
constexpr uint32_t kScreenTag = 0x04;
constexpr int kErrLightingFailed = -2045;

// Keeps the scene busy for the duration of one update or render; the outermost one runs the
// closes and clears that arrived meanwhile.
class BusyScope {
public:
    // A counter rather than a flag, as a layer callback may start another update or render inside
    // this one.
    explicit BusyScope(Scene::PIMPL& scene) : s(scene) { ++s.busy; }
    ~BusyScope() {
        // The count drops before the deferred work is run, so that the outermost scope finds it at
        // zero.
        --s.busy;
        s.runDeferredSceneWork();
    }
    // A copy would lower the count a second time and let deferred work run while layers are still
    // in use.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Scene::PIMPL& s;
};

// Fills in what update and render have in common. The camera position and the time or target are
// left to the caller, since the two take them from different places.
SceneLayerContext contextFor(const Scene::PIMPL& s, int index, const SceneLayer& layer, const SDL_Rect& area) {
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    SceneLayerContext context;
    context.layerId = index + 1;
    context.layerType = const_cast<SceneLayer&>(layer).getType();
    context.viewport = area;
    context.alphaMod = l.alphaMod;
    context.pixelSnap = s.pixelSnapMode;
    return context;
}

// Rounds and then limits to a byte, so an intensity above 1 cannot wrap around: 200 at 0.5 gives
// 100, and at 1.5 gives 255 instead of 300.
uint8_t scaled(uint32_t channel, float intensity) {
    return static_cast<uint8_t>(std::clamp(std::lround(static_cast<float>(channel) * intensity), 0L, 255L));
}

}  // namespace

// A layerId of 0 or less updates the whole scene, a positive one only that layer. The work is
// split into loops over all slots, so that one stage is complete for the whole scene before the
// next begins.
int Scene::update(int layerId) {
    PIMPL& s = scenePart(*this);
    const int n = std::max(layerId, 0);
    if (n > static_cast<int>(s.layers.size())) return -1791;
    BusyScope busy(s);
    const float dt = Main::instance().getLogicDeltaTime();
    auto chosen = [&s, n](int i) { return (n == 0 || i == n - 1) && s.layers[size_t(i)] != nullptr; };
    // Reads the layer without a null check, so chosen(i) must be tested first, as the loops below
    // do.
    auto runs = [&s](int i) {
        const SceneLayer::PIMPL& l = SceneAccess::layer(*s.layers[size_t(i)]);
        return l.has(SLF_UPDATE) && !l.has(SLF_PAUSED);
    };
    // Fixed for the whole tick, as the list of updated layers has this size; a slot added by a
    // callback waits for the next update.
    const int count = static_cast<int>(s.layers.size());
    // Autoscroll comes before the layer updates, whose contexts read the camera position
    // afterwards.
    for (int i = 0; i < count; ++i)
        if (chosen(i) && runs(i) && SceneAccess::layer(*s.layers[size_t(i)]).camera.mode == SCM_AUTOSCROLL)
            s.autoscroll(i, dt);

    // Keeps the first error only; the remaining layers still run.
    int result = 0;
    // Remembers who really ran, because a callback may pause a layer or change its features before
    // the history step asks.
    vector<bool> updated(size_t(count), false);
    // An update called from a layer callback of another adds to the outer update's batch.
    const bool ownsBatch = !s.particleBatchOpen;
    if (ownsBatch) s.openParticleBatch();
    for (int i = 0; i < count; ++i) {
        if (!chosen(i) || !runs(i)) continue;
        updated[size_t(i)] = true;
        SceneLayer& layer = *s.layers[size_t(i)];
        SceneLayerContext context = contextFor(s, i, layer, s.visibleArea());
        const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
        context.cameraX = context.originX = l.position.x;
        context.cameraY = context.originY = l.position.y;
        context.deltaTime = dt;
        const int updated = SceneAccess::update(layer, this, context);
        if (updated < 0 && result == 0) result = updated;
        if (l.onUpdateEnd) l.onUpdateEnd(context);
    }
    // Runs after the last layer's update and before the cameras follow. A nested update leaves
    // this to the outer one that opened the batch.
    if (ownsBatch) s.runParticleBatch();

    // Following cameras move after the layers, so they aim at where things stand at the end of
    // this tick.
    for (int i = 0; i < count; ++i) {
        if (!chosen(i) || !runs(i)) continue;
        const eSceneCameraMode mode = SceneAccess::layer(*s.layers[size_t(i)]).camera.mode;
        // The range test relies on the order of the enum: modes declared between SCM_SNAP and
        // SCM_OFFSET are followed as well.
        if (mode >= SCM_SNAP && mode <= SCM_OFFSET) s.follow(i, dt);
    }
    // The layers that ran this tick and those a linked move dragged along; a layer left out
    // keeps its history until it runs.
    for (int i = 0; i < count; ++i)
        if (s.layers[size_t(i)] && (updated[size_t(i)] || s.cascadeSet.count(i)))
            PIMPL::advanceHistory(SceneAccess::layer(*s.layers[size_t(i)]));
    // Cleared only now, as the history step above still needs to know which layers were dragged
    // along.
    s.cascadeSet.clear();
    s.advanceTileAnimations();
    // Removed objects are swept last, when no layer update, callback or camera of this tick can
    // still be using them. This covers all object layers, including those that did not run.
    for (SceneLayer* layer : s.layers)
        if (layer && layer->getType() == SLT_OBJECT)
            SceneAccess::objects(*static_cast<SceneLayerObject*>(layer)).sweepRemovedObjects();
    return result;
}

// Darkens the finished frame to the ambient colour and brightens it where lights fall. With lights
// it builds a lightmap through GFX; without them a single fill does.
int Scene::PIMPL::runLightingPass(int screenId, const SDL_Rect& area, const vector<GFXLight>& lights,
                                  const vector<LitObjectLayer>& litLayers) {
    const float intensity = ambientIntensity;
    const uint8_t r = scaled(ambientColor >> 24, intensity);
    const uint8_t g = scaled((ambientColor >> 16) & 0xFF, intensity);
    const uint8_t b = scaled((ambientColor >> 8) & 0xFF, intensity);
    // The lightmap keeps the ambient alpha as given. Lights add onto it and it is multiplied onto
    // the frame by colour alone, so that alpha never changes a pixel of the frame.
    const uint8_t a = uint8_t(ambientColor & 0xFF);
    Screen* screen = Main::instance().configMgr().get(screenId);
    SDL_Renderer* renderer = screen ? screen->getRenderer() : nullptr;
    if (!renderer) return kErrLightingFailed;
    if (!lights.empty()) {
        GFX& gfx = Main::instance().gfx();
        // When the lightmap cannot be begun there is nothing to end, so this is the one failure
        // that returns before endLighting.
        if (!gfx.beginLighting(r, g, b, a, screenId, &area)) return kErrLightingFailed;
        // Failures after this point are only noted, as a lighting pass once begun has to be ended.
        bool ok = true;
        const bool shadows =
            std::any_of(lights.begin(), lights.end(), [](const GFXLight& light) { return light.castShadows; });
        // Occluders are needed only when some light casts shadows, and have to be gathered before
        // the lights are drawn.
        if (shadows)
            for (const LitObjectLayer& lit : litLayers)
                if (!SceneAccess::objects(*lit.layer).collectOccluders(lit.context, gfx)) ok = false;
        for (const GFXLight& light : lights)
            if (!gfx.drawLight(light)) ok = false;
        if (!gfx.endLighting()) ok = false;
        return ok ? 0 : kErrLightingFailed;
    }
    // Without lights the lightmap is the ambient colour everywhere: one modulating fill gives
    // the same picture.
    SDL_BlendMode savedMode;
    Uint8 sr, sg, sb, sa;
    // If the renderer's state cannot be read it could not be restored, so nothing is drawn.
    if (!SDL_GetRenderDrawBlendMode(renderer, &savedMode) || !SDL_GetRenderDrawColor(renderer, &sr, &sg, &sb, &sa))
        return kErrLightingFailed;
    const SDL_FRect filled{float(area.x), float(area.y), float(area.w), float(area.h)};
    // The MOD mode multiplies colour and leaves the target's alpha alone: an ambient value of 128
    // turns a pixel value of 200 into about 100.
    const bool ok = SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_MOD) &&
                    SDL_SetRenderDrawColor(renderer, r, g, b, 255) && SDL_RenderFillRect(renderer, &filled);
    // Restored after a failed fill too, or later drawing would inherit the multiplying mode and
    // colour.
    SDL_SetRenderDrawBlendMode(renderer, savedMode);
    SDL_SetRenderDrawColor(renderer, sr, sg, sb, sa);
    return ok ? 0 : kErrLightingFailed;
}

int Scene::render(int layerId, int screenId) {
    PIMPL& s = scenePart(*this);
    const int n = std::max(layerId, 0);
    if (n > static_cast<int>(s.layers.size())) return -1791;
    if (screenId != 0 && (uint32_t(screenId) >> 24) != kScreenTag) return -511;
    Screen* screen = Main::instance().configMgr().get(screenId);
    if (!screen) return -1790;
    BusyScope busy(s);
    SDL_Rect savedClip{0, 0, 0, 0};
    // The caller's clip is noted before the scene sets its own, and comes back at the end; without
    // one, clipping is switched off again.
    const bool hadClip = screen->getClipRect(&savedClip);
    // One area for the whole frame: what a layer's callback changes shows from the next one.
    const SDL_Rect v = s.visibleArea();
    SDL_Rect clip = v;
    screen->setClipRect(&clip);
    GFX& gfx = Main::instance().gfx();
    if (s.backgroundColor != 0)
        gfx.rectFilled(float(v.x), float(v.y), float(v.x + v.w), float(v.y + v.h), s.backgroundColor, screenId);
    // A factor of 1 draws a smooth layer at its newest stored position.
    const float interpolation = Main::instance().timer().getLFR() < 1
                                    ? 1.0f
                                    : std::clamp(Main::instance().getInterpolationFactor(), 0.0f, 1.0f);
    const uint64_t now = Main::instance().timer().getTicksNow();
    // Full white at an intensity of 1 or more would multiply the frame by one, so the pass is left
    // out. Drawing a single layer is never lit.
    const bool lighting = n == 0 && s.lightingEnabled &&
                          (s.ambientIntensity < 1.0f || (s.ambientColor & 0xFFFFFF00u) != 0xFFFFFF00u);
    int result = 0;
    vector<GFXLight> lights;
    vector<PIMPL::LitObjectLayer> litLayers;
    // Object layers drawn in this frame, with their contexts, for the object overlays on top.
    vector<std::pair<SceneLayerObject*, SceneLayerContext>> drawnObjectLayers;
    for (const int i : s.slotsInDrawOrder()) {
        if (n != 0 && i != n - 1) continue;
        SceneLayer* layer = s.layers[size_t(i)];
        if (!layer) continue;
        SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
        if (!l.has(SLF_RENDER) || l.alphaMod <= 0) continue;
        const bool smooth = l.has(SLF_SMOOTH) && !l.has(SLF_PAUSED);
        // A move under 0.01 on both axes counts as standing still. Otherwise the camera is drawn
        // between the last two positions: from 100 to 110 at a factor of 0.25 gives 102.5.
        if (smooth && !(std::fabs(l.previous.x - l.older.x) < 0.01f && std::fabs(l.previous.y - l.older.y) < 0.01f)) {
            l.drawn.x = l.older.x + (l.previous.x - l.older.x) * interpolation;
            l.drawn.y = l.older.y + (l.previous.y - l.older.y) * interpolation;
        } else {
            l.drawn = l.previous;
        }
        const SDL_FPoint shake = s.shakeOffset(l, now);
        SceneLayerContext context = contextFor(s, i, *layer, v);
        // The shake goes into the context only; the stored drawn position stays free of it.
        context.cameraX = context.originX = l.drawn.x + shake.x;
        context.cameraY = context.originY = l.drawn.y + shake.y;
        context.interpolation = smooth ? interpolation : 1.0f;
        context.targetId = screenId;
        const int drawn = SceneAccess::render(*layer, this, context);
        if (drawn < 0 && result == 0) result = drawn;
        if (l.onRenderEnd) l.onRenderEnd(context);
        if (lighting && layer->getType() == SLT_OBJECT) {
            auto* objects = static_cast<SceneLayerObject*>(layer);
            SceneAccess::objects(*objects).collectLights(context, lights);
            litLayers.push_back({objects, context});
        }
        if (layer->getType() == SLT_OBJECT) drawnObjectLayers.emplace_back(static_cast<SceneLayerObject*>(layer), context);
        const SceneCameraParams& p = l.camera.params;
        if ((s.debugOverlays & SDO_CAMERA) && l.camera.mode == SCM_DEADZONE && p.deadzone.w > 0.0f &&
            p.deadzone.h > 0.0f) {
            // The rectangle is centred on the camera's anchor: in a view 800 wide starting at 0,
            // an anchor of 0.5 and a zone 200 wide give 300 to 500.
            const float x0 = float(v.x) + float(v.w) * p.screenAnchorX - p.deadzone.w / 2.0f;
            const float y0 = float(v.y) + float(v.h) * p.screenAnchorY - p.deadzone.h / 2.0f;
            gfx.rect(x0, y0, x0 + p.deadzone.w, y0 + p.deadzone.h, s.overlayColors[3], screenId);
        }
    }
    // Lighting waits until the last layer is drawn, as it multiplies what is already on the
    // screen.
    if (lighting) {
        const int lit = s.runLightingPass(screenId, v, lights, litLayers);
        if (lit < 0 && result == 0) result = lit;
    }
    // Drawn after the lighting pass, so darkness does not dim the overlays.
    if (s.anyObjectOverlay())
        for (auto& [layer, context] : drawnObjectLayers) drawObjectDebugOverlays(*this, *layer, context);
    screen->setClipRect(hadClip ? &savedClip : nullptr);
    return result;
}

}  // namespace Kestrova
