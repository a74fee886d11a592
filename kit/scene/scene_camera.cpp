/*
 * Keeps the camera state of layers, moves layers by it and converts between screen, world and cell
 * coordinates. The setters check a request and store it in the layer's part; autoscroll and follow
 * read it back, work out a goal, limit it and hand it to setLayerPositionImpl. Shake yields a
 * separate offset and leaves the layer position alone. Conversions use the layer's drawn position
 * and the visible area, which is the viewport cut down to the level. Public calls take layer ids
 * from 1, internal indexes start at 0. The debug overlay switches and colours are kept here too.
 */
#include <Kestrova/Cursor.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

bool finite(float v) { return std::isfinite(v); }

// Mixes the bits with shifts and multiplications so that close inputs, such as successive ticks,
// give very different results. The result depends on the input alone, and 0 stays 0.
uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Covers a share of the remaining distance that depends on elapsed time, so two half steps end
// where one full step does. With damping 5 and dt 0.1 the share is 1 - exp(-0.5), about 0.39: from
// 0 towards 100 the result is about 39. Damping of 0 or less jumps straight to the target.
float smoothToward(float current, float target, float damping, float dt) {
    damping = std::max(damping, 0.0f);
    const float f = damping > 0.0f ? 1.0f - std::exp(-damping * dt) : 1.0f;
    return current + (target - current) * f;
}

// The upper limit is applied last and would win if the limits crossed; computeCameraLimits keeps
// hi at or above lo.
void clampAxis(float& v, float lo, float hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
}

// Limits both the goal (dx, dy) and the next position (nx, ny), then ends the smoothing once they
// are close. Exponential smoothing only creeps nearer to its goal, so a gap of 3 pixels or less is
// closed at once: nx 97.5 with dx 100 becomes 100.
void clampAndSnap(const Scene::PIMPL::Limits& limits, float& dx, float& dy, float& nx, float& ny) {
    auto clampBoth = [&limits](float& x, float& y) {
        if (limits.clampX) clampAxis(x, limits.minX, limits.maxX);
        if (limits.clampY) clampAxis(y, limits.minY, limits.maxY);
    };
    // Both are limited before the comparison, so the gap is measured to a goal the camera can
    // reach. With a maximum of 500, a goal of 900 counts as 500, and a position of 498 snaps to
    // it.
    clampBoth(nx, ny);
    clampBoth(dx, dy);
    if (std::fabs(dx - nx) <= 3.0f) nx = dx;
    if (std::fabs(dy - ny) <= 3.0f) ny = dy;
    clampBoth(nx, ny);
}

// Null when the id has no layer. The camera lives inside the layer's part, so the pointer must not
// outlive the layer.
SceneCamera* cameraOf(Scene::PIMPL& s, int id) {
    SceneLayer* layer = s.layerAt(id);
    return layer ? &SceneAccess::layer(*layer).camera : nullptr;
}

// The object a follow camera aims at, or null while it is missing or going.
SceneObject* targetOf(Scene::PIMPL& s, const SceneCamera& camera) {
    // The camera holds ids and not a pointer, so the object is looked up afresh on each call and a
    // destroyed one can't be left dangling. Ids below 1, such as the -1 set on clearing, mean no
    // target.
    if (camera.targetLayerId < 1 || camera.targetObjectId < 1) return nullptr;
    SceneLayer* layer = s.layerAt(camera.targetLayerId);
    if (!layer || layer->getType() != SLT_OBJECT) return nullptr;
    SceneObject* object = static_cast<SceneLayerObject*>(layer)->getObjectByID(camera.targetObjectId);
    return object && !object->isPendingDestruction() ? object : nullptr;
}

}  // namespace

// Position stays that of the viewport and only the size shrinks, so a small level sits at the top
// left. A viewport 800 wide over a widest layer of 640 gives 640; if one layer repeats on X it
// stays 800.
SDL_Rect Scene::PIMPL::visibleArea() const {
    // The level ends where its largest layer ends: a smaller layer draws what it has and leaves
    // the rest of the area to the others, and a layer that repeats on an axis fills it all.
    float widest = 0.0f, tallest = 0.0f;
    bool repeatsX = false, repeatsY = false;
    for (SceneLayer* layer : layers) {
        if (!layer) continue;
        const SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
        if (l.has(SLF_REPEAT_X))
            repeatsX = true;
        else
            widest = std::max(widest, layer->getTotalWidth());
        if (l.has(SLF_REPEAT_Y))
            repeatsY = true;
        else
            tallest = std::max(tallest, layer->getTotalHeight());
    }
    // Without a layer that has a size, the whole viewport is kept, since a width or height of 0
    // doesn't shrink it.
    SDL_Rect area = viewport;
    // Compared as floats: a layer wider than an int holds would not survive the cast.
    if (!repeatsX && widest > 0.0f && widest < static_cast<float>(viewport.w)) area.w = static_cast<int>(widest);
    if (!repeatsY && tallest > 0.0f && tallest < static_cast<float>(viewport.h)) area.h = static_cast<int>(tallest);
    return area;
}

// Gives the range of the layer's top left position that keeps the visible area inside the bounds,
// or inside the layer when no bounds are set. With clamping off, the default limits are returned
// untouched.
Scene::PIMPL::Limits Scene::PIMPL::computeCameraLimits(const SceneLayer& layer) const {
    Limits limits;
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    if (!l.camera.params.clamp) return limits;
    const SDL_Rect area = visibleArea();
    const float vw = static_cast<float>(area.w), vh = static_cast<float>(area.h);
    if (l.camera.boundsSet) {
        const SDL_FRect& b = l.camera.bounds;
        limits.minX = b.x;
        limits.minY = b.y;
        // The far limit leaves room for the view: bounds from 100 with width 1000 and a view of
        // 800 give 100 + 1000 - 800 = 300.
        limits.maxX = b.x + b.w - vw;
        limits.maxY = b.y + b.h - vh;
    } else {
        const float w = layer.getTotalWidth(), h = layer.getTotalHeight();
        limits.maxX = w > vw ? w - vw : 0.0f;
        limits.maxY = h > vh ? h - vh : 0.0f;
    }
    // Bounds smaller than the view would put the maximum below the minimum. Width 500 from 100
    // with a view of 800 gives -200, which is raised to 100, so the camera is pinned to the near
    // edge.
    limits.maxX = std::max(limits.maxX, limits.minX);
    limits.maxY = std::max(limits.maxY, limits.minY);
    // A repeating axis has no end to stop at, so it is left free even when bounds are set.
    limits.clampX = !l.has(SLF_REPEAT_X);
    limits.clampY = !l.has(SLF_REPEAT_Y);
    return limits;
}

// Moves the layer by speed times dt. The index counts from 0 and must name a filled slot, as it is
// dereferenced unchecked.
void Scene::PIMPL::autoscroll(int index, float dt) {
    SceneLayer& layer = *layers[size_t(index)];
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    float nx = l.position.x + dt * l.camera.params.autoscrollSpeedX;
    float ny = l.position.y + dt * l.camera.params.autoscrollSpeedY;
    // Goal and position are the same here, so the snap in clampAndSnap has no effect and only the
    // limits matter.
    float dx = nx, dy = ny;
    clampAndSnap(computeCameraLimits(layer), dx, dy, nx, ny);
    setLayerPositionImpl(index + 1, Position{nx, Position::ABSOLUTE}, Position{ny, Position::ABSOLUTE}, false, "Camera");
}

// Aims the layer so that the anchor point of the target falls on the anchor point of the screen,
// then limits and applies the result. While the target can't be found the layer stays where it is.
void Scene::PIMPL::follow(int index, float dt) {
    SceneLayer& layer = *layers[size_t(index)];
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    const SceneCamera& camera = l.camera;
    SceneObject* object = targetOf(*this, camera);
    if (!object) return;
    const SceneCameraParams& p = camera.params;
    // Anchors are fractions of the size: 0.5 is the middle of the object, and likewise of the
    // visible area below.
    const float tx = object->getX() + object->getWidth() * p.targetAnchorX;
    const float ty = object->getY() + object->getHeight() * p.targetAnchorY;
    const SDL_Rect area = visibleArea();
    const float vw = static_cast<float>(area.w), vh = static_cast<float>(area.h);
    const float sx = p.screenAnchorX * vw, sy = p.screenAnchorY * vh;
    SDL_FPoint offset{0.0f, 0.0f};
    if (camera.mode == SCM_OFFSET && camera.offsetCallback) {
        // The callback fills a scratch point, so whatever it wrote is dropped when it returns
        // false and the offset stays 0.
        SDL_FPoint asked{0.0f, 0.0f};
        if (camera.offsetCallback(*owner, index + 1, asked)) offset = asked;
    }
    const float x = l.position.x, y = l.position.y;
    float dx, dy, nx, ny;
    // The dead zone is centred on the screen anchor, and only its width and height are read here.
    // If either is 0, the camera follows smoothly as in the branch below.
    if (camera.mode == SCM_DEADZONE && p.deadzone.w > 0.0f && p.deadzone.h > 0.0f) {
        const float hw = p.deadzone.w / 2.0f, hh = p.deadzone.h / 2.0f;
        if (tx - x < sx - hw) {
            dx = tx - (sx - hw);
        } else if (tx - x > sx + hw) {
            // The goal moves just enough to put the target back on the edge of the zone. With the
            // anchor at 400, half width 50, layer at 0 and target at 500, the goal is 500 - 450 =
            // 50, and the target then shows at 450.
            dx = tx - (sx + hw);
        } else {
            dx = x;
        }
        if (ty - y < sy - hh) {
            dy = ty - (sy - hh);
        } else if (ty - y > sy + hh) {
            dy = ty - (sy + hh);
        } else {
            dy = y;
        }
        nx = smoothToward(x, dx, p.damping, dt);
        ny = smoothToward(y, dy, p.damping, dt);
    } else {
        // A positive offset moves the layer less far, so the target appears further right or down
        // on the screen.
        dx = tx - (offset.x + sx);
        dy = ty - (offset.y + sy);
        if (camera.mode == SCM_SNAP) {
            nx = dx;
            ny = dy;
        } else {
            nx = smoothToward(x, dx, p.damping, dt);
            ny = smoothToward(y, dy, p.damping, dt);
        }
    }
    clampAndSnap(computeCameraLimits(layer), dx, dy, nx, ny);
    setLayerPositionImpl(index + 1, Position{nx, Position::ABSOLUTE}, Position{ny, Position::ABSOLUTE}, false, "Camera");
}

// The random offset for one moment of a shake, within plus or minus the fading amplitude on each
// axis. The same seed and time give the same offset. The time must come from the clock
// setCameraShake reads, and the call switches the shake off once its duration is over.
SDL_FPoint Scene::PIMPL::shakeOffset(SceneLayer::PIMPL& layer, uint64_t now) const {
    SceneCameraShake& shake = layer.camera.shake;
    if (!shake.active) return {0.0f, 0.0f};
    // A time before the start counts as 0, as the unsigned subtraction would otherwise wrap to a
    // huge value and end the shake.
    const uint64_t elapsed = now > shake.start ? now - shake.start : 0;
    if (shake.durationMs == 0 || elapsed >= shake.durationMs) {
        shake.active = false;
        return {0.0f, 0.0f};
    }
    // Decay is measured over the whole duration: amplitude 10 with decay 2 is 10 * exp(-1), about
    // 3.7, at half time.
    const float a = shake.amplitude *
                    std::exp(-shake.decay * static_cast<float>(elapsed) / static_cast<float>(shake.durationMs));
    if (a <= 0.001f) return {0.0f, 0.0f};
    const uint32_t n = static_cast<uint32_t>(now);
    const uint32_t hx = hash32((shake.seed + 0x9E3779B9u) ^ n);
    const uint32_t hy = hash32((n * 1664525u) ^ (shake.seed + 0x85EBCA6Bu));
    // The low 16 bits are mapped to -1 at 0 and to 1 at 65535, then scaled by the amplitude.
    return {(static_cast<float>(hx & 0xFFFFu) / 32767.5f - 1.0f) * a,
            (static_cast<float>(hy & 0xFFFFu) / 32767.5f - 1.0f) * a};
}

bool Scene::setCameraMode(int id, eSceneCameraMode mode) {
    SceneCamera* camera = cameraOf(scenePart(*this), id);
    if (!camera || mode < SCM_MANUAL || mode > SCM_OFFSET) return false;
    camera->mode = mode;
    return true;
}

eSceneCameraMode Scene::getCameraMode(int id) {
    SceneCamera* camera = cameraOf(scenePart(*this), id);
    return camera ? camera->mode : SCM_MANUAL;
}

bool Scene::setCameraParams(int id, const SceneCameraParams& p) {
    SceneCamera* camera = cameraOf(scenePart(*this), id);
    if (!camera) return false;
    const float values[] = {p.deadzone.x,     p.deadzone.y,     p.deadzone.w,    p.deadzone.h,
                            p.autoscrollSpeedX, p.autoscrollSpeedY, p.damping,    p.targetAnchorX,
                            p.targetAnchorY,  p.screenAnchorX,  p.screenAnchorY};
    // Every number is checked before the first one is stored, so a refused call changes nothing.
    // NaN has to be stopped here, because the clamping below would let it through.
    for (float v : values)
        if (!finite(v)) return false;
    SceneCameraParams& c = camera->params;
    c.deadzone = {p.deadzone.x, p.deadzone.y, std::max(p.deadzone.w, 0.0f), std::max(p.deadzone.h, 0.0f)};
    c.autoscrollSpeedX = p.autoscrollSpeedX;
    c.autoscrollSpeedY = p.autoscrollSpeedY;
    c.damping = std::max(p.damping, 0.0f);
    c.clamp = p.clamp;
    c.targetAnchorX = std::clamp(p.targetAnchorX, 0.0f, 1.0f);
    c.targetAnchorY = std::clamp(p.targetAnchorY, 0.0f, 1.0f);
    c.screenAnchorX = std::clamp(p.screenAnchorX, 0.0f, 1.0f);
    c.screenAnchorY = std::clamp(p.screenAnchorY, 0.0f, 1.0f);
    return true;
}

bool Scene::getCameraParams(int id, SceneCameraParams* out) {
    SceneCamera* camera = cameraOf(scenePart(*this), id);
    if (!camera || !out) return false;
    *out = camera->params;
    return true;
}

// The object must exist at the time of the call; later the camera finds it by the two ids.
bool Scene::setCameraTarget(int id, int targetLayerId, int objectId) {
    PIMPL& s = scenePart(*this);
    SceneCamera* camera = cameraOf(s, id);
    SceneLayerObject* layer = accessLayerObject(targetLayerId);
    if (!camera || !layer) return false;
    SceneObject* object = layer->getObjectByID(objectId);
    if (!object || object->isPendingDestruction()) return false;
    camera->targetLayerId = targetLayerId;
    camera->targetObjectId = objectId;
    // The slot is noted in the object, where the overload taking a pointer tries it first.
    SceneAccess::object(*object).layerSlotId = targetLayerId;
    return true;
}

// A null object clears the target and succeeds. Otherwise the object must belong to a layer of
// this scene, whose slot is looked up to get the ids the camera stores.
bool Scene::setCameraTarget(int id, SceneObject* object) {
    PIMPL& s = scenePart(*this);
    SceneCamera* camera = cameraOf(s, id);
    if (!camera) return false;
    if (!object) {
        camera->targetLayerId = camera->targetObjectId = -1;
        return true;
    }
    SceneObject::PIMPL& o = SceneAccess::object(*object);
    if (o.pendingDestruction || !o.ownerLayer) return false;
    int found = -1;
    // The remembered slot may be out of date, so it counts only if it still holds the owner layer
    // and that layer returns this very object for its id. Otherwise the slots are searched and the
    // memory is renewed.
    if (s.layerAt(o.layerSlotId) == o.ownerLayer && o.ownerLayer->getObjectByID(o.id) == object) {
        found = o.layerSlotId;
    } else {
        for (int slot = 1; slot <= static_cast<int>(s.layers.size()); ++slot) {
            if (s.layers[size_t(slot - 1)] != o.ownerLayer) continue;
            if (o.ownerLayer->getObjectByID(o.id) != object) return false;
            o.layerSlotId = slot;
            found = slot;
            break;
        }
    }
    if (found < 1) return false;
    camera->targetLayerId = found;
    camera->targetObjectId = o.id;
    return true;
}

bool Scene::clearCameraTarget(int id) {
    SceneCamera* camera = cameraOf(scenePart(*this), id);
    if (!camera) return false;
    camera->targetLayerId = camera->targetObjectId = -1;
    return true;
}

// Null removes the bounds, so the limits come from the layer size again. A negative width or
// height is stored as 0.
bool Scene::setCameraBounds(int id, const SDL_FRect* bounds) {
    SceneCamera* camera = cameraOf(scenePart(*this), id);
    if (!camera) return false;
    if (!bounds) {
        camera->boundsSet = false;
        camera->bounds = {0.0f, 0.0f, 0.0f, 0.0f};
        return true;
    }
    if (!finite(bounds->x) || !finite(bounds->y) || !finite(bounds->w) || !finite(bounds->h)) return false;
    camera->bounds = {bounds->x, bounds->y, std::max(bounds->w, 0.0f), std::max(bounds->h, 0.0f)};
    camera->boundsSet = true;
    return true;
}

bool Scene::getCameraBounds(int id, SDL_FRect* out) {
    SceneCamera* camera = cameraOf(scenePart(*this), id);
    if (!camera || !out || !camera->boundsSet) return false;
    *out = camera->bounds;
    return true;
}

bool Scene::setCameraOffsetCallback(int id, const SceneCameraOffsetCallback& callback) {
    SceneCamera* camera = cameraOf(scenePart(*this), id);
    if (!camera) return false;
    camera->offsetCallback = callback;
    return true;
}

bool Scene::setCameraPosition(int id, float x, float y, bool teleport) {
    PIMPL& s = scenePart(*this);
    SceneLayer* layer = s.layerAt(id);
    if (!layer || !finite(x) || !finite(y)) return false;
    SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
    // Autoscroll and follow write the layer position themselves, so a position set by hand puts
    // the camera in manual mode.
    l.camera.mode = SCM_MANUAL;
    if (teleport) l.teleport = true;
    return s.setLayerPositionImpl(id, Position{x, Position::ABSOLUTE}, Position{y, Position::ABSOLUTE}, true,
                                  "Request") >= 0;
}

bool Scene::setCameraShake(int id, float amplitude, unsigned int durationMs, float decay) {
    SceneCamera* camera = cameraOf(scenePart(*this), id);
    if (!camera || !finite(amplitude) || !finite(decay)) return false;
    // An amplitude or duration of nothing is a request to stop, and ends a shake already running.
    if (amplitude <= 0.0f || durationMs == 0) return clearCameraShake(id);
    SceneCameraShake& shake = camera->shake;
    shake.active = true;
    shake.amplitude = amplitude;
    shake.durationMs = durationMs;
    shake.decay = std::max(decay, 0.0f);
    shake.start = Main::instance().timer().getTicksNow();
    // The id goes into the seed, so layers shaken in the same tick move differently.
    shake.seed = hash32(uint32_t(id) * 0x9E3779B1u ^ static_cast<uint32_t>(shake.start));
    return true;
}

bool Scene::clearCameraShake(int id) {
    SceneCamera* camera = cameraOf(scenePart(*this), id);
    if (!camera) return false;
    camera->shake = SceneCameraShake{};
    return true;
}

bool Scene::setViewport(SDL_Rect* rect) {
    PIMPL& s = scenePart(*this);
    if (!rect || rect->w < 0 || rect->h < 0) return false;
    s.viewport = *rect;
    const SDL_Rect area = s.visibleArea();
    sceneLog(LL_INFO, "[Scene] Info: viewport set at (%d,%d) with size %dx%d (Effective: %dx%d).\n", rect->x, rect->y,
             rect->w, rect->h, area.w, area.h);
    return true;
}

// Returns the visible area and not the rectangle that was set: with 800 set over a level 640 wide,
// the width is 640.
bool Scene::getViewport(SDL_Rect* out) {
    if (!out) return false;
    *out = scenePart(*this).visibleArea();
    return true;
}

// Turns a layer id into an index, or -1. Id 0 picks the first rendered layer whose camera is not
// manual, else the first rendered one: with layer 1 hidden, 2 manual and 3 following, the index is
// 2, for layer 3. A positive id is taken even if the layer is hidden.
int Scene::PIMPL::resolveLayerIndex(int layerId) const {
    if (layerId < 0) return -1;
    if (layerId > 0) return layerAt(layerId) ? layerId - 1 : -1;
    int rendered = -1;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        const SceneLayer* layer = layers[size_t(i)];
        if (!layer) continue;
        const SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
        if (!l.has(SLF_RENDER)) continue;
        if (l.camera.mode != SCM_MANUAL) return i;
        if (rendered < 0) rendered = i;
    }
    return rendered;
}

// Fails outside the visible area or for a layer that isn't rendered, and then leaves the outputs
// alone. With the area at 10 and the layer drawn at 100, screen x 50 gives 50 - 10 + 100 = 140.
bool Scene::screenToWorld(int sx, int sy, float* wx, float* wy, int layerId) {
    const PIMPL& s = scenePart(*this);
    const int index = s.resolveLayerIndex(layerId);
    if (index < 0) return false;
    const SceneLayer::PIMPL& l = SceneAccess::layer(*s.layers[size_t(index)]);
    const SDL_Rect v = s.visibleArea();
    if (!l.has(SLF_RENDER) || sx < v.x || sx >= v.x + v.w || sy < v.y || sy >= v.y + v.h) return false;
    if (wx) *wx = static_cast<float>(sx - v.x) + l.drawn.x;
    if (wy) *wy = static_cast<float>(sy - v.y) + l.drawn.y;
    return true;
}

// The reverse of screenToWorld, but without its checks: hidden layers are accepted and the result
// may lie outside the view.
bool Scene::worldToScreen(float wx, float wy, float* sx, float* sy, int layerId) {
    const PIMPL& s = scenePart(*this);
    const int index = s.resolveLayerIndex(layerId);
    if (index < 0) return false;
    const SceneLayer::PIMPL& l = SceneAccess::layer(*s.layers[size_t(index)]);
    if (sx) *sx = wx - l.drawn.x + static_cast<float>(s.viewport.x);
    if (sy) *sy = wy - l.drawn.y + static_cast<float>(s.viewport.y);
    return true;
}

bool Scene::mouseToWorld(float* wx, float* wy, int layerId) {
    CursorMgr& cursors = Main::instance().cursorMgr();
    return screenToWorld(static_cast<int>(cursors.getX()), static_cast<int>(cursors.getY()), wx, wy, layerId);
}

bool Scene::screenToCell(int sx, int sy, int* cx, int* cy, int layerId) {
    const PIMPL& s = scenePart(*this);
    const int index = s.resolveLayerIndex(layerId);
    if (index < 0) return false;
    SceneLayer* layer = s.layers[size_t(index)];
    if (layer->getType() != SLT_TILE) return false;
    const auto* tile = static_cast<SceneLayerTile*>(layer);
    const int cw = tile->getCellWidth(), ch = tile->getCellHeight();
    const SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
    const SDL_Rect v = s.visibleArea();
    if (cw <= 0 || ch <= 0 || !l.has(SLF_RENDER)) return false;
    if (sx < v.x || sx >= v.x + v.w || sy < v.y || sy >= v.y + v.h) return false;
    // Rounding down matters left of or above the origin: -15 with cells of 16 is cell -1, where a
    // plain cast would give 0. The cell isn't checked against the layer's rows and columns.
    if (cx) *cx = static_cast<int>(std::floor((static_cast<float>(sx - v.x) + l.drawn.x) / static_cast<float>(cw)));
    if (cy) *cy = static_cast<int>(std::floor((static_cast<float>(sy - v.y) + l.drawn.y) / static_cast<float>(ch)));
    return true;
}

bool Scene::mouseToCell(int* cx, int* cy, int layerId) {
    CursorMgr& cursors = Main::instance().cursorMgr();
    return screenToCell(static_cast<int>(cursors.getX()), static_cast<int>(cursors.getY()), cx, cy, layerId);
}

namespace {

constexpr int kSceneOverlays = SDO_GRID | SDO_CAMERA;
constexpr int kObjectOverlays = SDO_BOUNDS | SDO_SHAPES | SDO_NAMES | SDO_TRIGGERS;
constexpr int kAllKinds = 0x1F;

// Index into the colour table: bounds, grid, triggers, camera; -1 for overlays without one.
int colourSlot(eSceneDebugOverlay overlay) {
    switch (overlay) {
        case SDO_BOUNDS:
            return 0;
        case SDO_GRID:
            return 1;
        case SDO_TRIGGERS:
            return 2;
        case SDO_CAMERA:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

// Takes only the grid and camera bits; one foreign bit refuses the whole call. The object overlays
// are switched per kind in setDebugObjectOverlay.
bool Scene::setDebugOverlay(eSceneDebugOverlay bits, bool on) {
    if ((bits & ~kSceneOverlays) != 0) return false;
    PIMPL& s = scenePart(*this);
    s.debugOverlays = on ? (s.debugOverlays | bits) : (s.debugOverlays & ~bits);
    return true;
}

bool Scene::isDebugOverlayEnabled(eSceneDebugOverlay bits) {
    if ((bits & ~kSceneOverlays) != 0) return false;
    const PIMPL& s = scenePart(*this);
    // Asking for no bits asks whether both scene overlays are off.
    if (bits == 0) return s.debugOverlays == 0;
    return (s.debugOverlays & bits) == bits;
}

// Each of the four object overlays has its own mask of object kinds, and bit i of the overlays
// selects mask i. Overlays 5 changes masks 0 and 2 and leaves the others as they were.
bool Scene::setDebugObjectOverlay(eSceneDebugOverlay overlays, eSceneDebugObjectType kinds, bool on) {
    if (overlays < 1 || overlays > kObjectOverlays || kinds < 1 || kinds > kAllKinds) return false;
    PIMPL& s = scenePart(*this);
    for (int i = 0; i < 4; ++i) {
        if (!(overlays & (1 << i))) continue;
        s.objectOverlayKinds[i] = on ? (s.objectOverlayKinds[i] | kinds) : (s.objectOverlayKinds[i] & ~kinds);
    }
    return true;
}

// True only if every overlay asked for is on for all the kinds asked for.
bool Scene::isDebugObjectOverlayEnabled(eSceneDebugOverlay overlays, eSceneDebugObjectType kinds) {
    if (overlays < 1 || overlays > kObjectOverlays || kinds < 1 || kinds > kAllKinds) return false;
    const PIMPL& s = scenePart(*this);
    for (int i = 0; i < 4; ++i)
        if ((overlays & (1 << i)) && (s.objectOverlayKinds[i] & kinds) != kinds) return false;
    return true;
}

// Takes one overlay, not a combination. Shapes and names have no slot in the table, so they are
// refused here and read as 0 in the getter.
bool Scene::setDebugOverlayColor(eSceneDebugOverlay overlay, unsigned int rgba) {
    const int slot = colourSlot(overlay);
    if (slot < 0) return false;
    scenePart(*this).overlayColors[slot] = rgba;
    return true;
}

unsigned int Scene::getDebugOverlayColor(eSceneDebugOverlay overlay) {
    const int slot = colourSlot(overlay);
    return slot < 0 ? 0u : scenePart(*this).overlayColors[slot];
}

}  // namespace Kestrova
