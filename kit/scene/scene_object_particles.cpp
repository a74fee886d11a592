// Particle objects: the emitter made when the object is initialised, kept at the object,
// bound to its collision layers and stepped (more rarely while off screen) at every update.
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>

#include "core/uri/archive_uri.h"
#include "particles/object_emitters.h"
#include "scene/scene_access.h"
#include "scene/scene_log.h"
#include "scene/scene_object_extent.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"
#include "scene/scene_reference.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

// initialize() makes an emitter from an archive or a built-in preset and keeps its id in the
// object's part; update() looks the emitter up by that id. An update first rebinds the collision
// layers if a layer or property change asked for it, then moves the emitter to the object and
// hands a time step to the scene. The off-screen accumulator carries time from skipped updates to
// later ones. initialize() has to succeed first, since update() returns at once while emitterId is
// 0 or less.
constexpr float kMinOffscreenRate = 1.0f;
constexpr float kMinExtent = 3.0f;

// The built-in preset of exactly that name, or null.
const ParticlePresetDesc* builtInPreset(ParticleMgr& manager, const string& preset) {
    const int count = manager.getPresetCount();
    for (int i = 0; i < count; ++i) {
        const ParticlePresetDesc* desc = manager.getPresetDesc(i);
        if (desc && desc->name && preset == desc->name) return desc;
    }
    return nullptr;
}

// Preset names match exactly: a name in other letters is the usual slip, so the one meant is named.
void sayWhyNoPreset(ParticleMgr& manager, const string& preset, const string& objectName) {
    Tool& tool = Main::instance().tool();
    const int count = manager.getPresetCount();
    for (int i = 0; i < count; ++i) {
        const ParticlePresetDesc* desc = manager.getPresetDesc(i);
        // The exact search in builtInPreset() has already failed, so a name that matches here
        // differs from the given one only in what strCompare overlooks.
        if (!desc || !desc->name || !tool.strCompare(preset, desc->name)) continue;
        sceneLog(LL_ERROR,
                 "[SceneObject] Error: particle preset '%s' of object '%s' is not a built-in preset: preset names match "
                 "exactly, as '%s'.\n",
                 preset.c_str(), objectName.c_str(), desc->name);
        return;
    }
    sceneLog(LL_ERROR,
             "[SceneObject] Error: particle preset '%s' of object '%s' is not a built-in preset (ParticleMgr::getPresetDesc "
             "names them).\n",
             preset.c_str(), objectName.c_str());
}

// A resource wins: the preset is looked at only when the resource is empty. The early returns give
// 0 and leave o.emitterId as it was, which is 0 or less because initialize() does not come here
// with a positive id.
int createEmitter(SceneObject& object, SceneObject::PIMPL& o, const string& resource, const string& preset) {
    ParticleMgr& manager = Main::instance().particleMgr();
    if (!resource.empty()) {
        // A plain name is a block of the archive the object came from; for a URI,
        // parseArchiveUri() is given both variables to fill.
        string archive = o.sceneArchivePath, block = resource;
        if (isArchiveUri(resource) && parseArchiveUri(resource, o.sceneArchivePath, archive, block, nullptr) < 0) {
            sceneLog(LL_ERROR, "[SceneObject] Error: invalid particle resource '%s' for object '%s'.\n", resource.c_str(),
                     o.name.c_str());
            return 0;
        }
        if (isArchiveUri(resource) && !namedArchiveIsThere(resource, archive)) return 0;
        if (archive.empty()) {
            sceneLog(LL_ERROR, "[SceneObject] Error: particle '%s' for object '%s' requires a KDC scene or kdc:// URI.\n",
                     resource.c_str(), o.name.c_str());
            return 0;
        }
        // The object is passed as the emitter's owner; closeObjectEmitters() in initialize() is
        // called with the same pointer.
        o.emitterId = createObjectEmitterFromArchive(manager, archive, block, &object);
    } else if (!preset.empty()) {
        const ParticlePresetDesc* named = builtInPreset(manager, preset);
        if (named) {
            o.emitterId = createObjectEmitterFromPreset(manager, named->id, &object);
        } else {
            sayWhyNoPreset(manager, preset, o.name);
        }
    }
    // Also reached when resource and preset are both empty, and after sayWhyNoPreset(), so an
    // unknown preset logs two messages.
    if (o.emitterId <= 0)
        sceneLog(LL_ERROR, "[SceneObject] Error: could not create particle for object '%s' (asset '%s', preset '%s').\n",
                 o.name.c_str(), resource.c_str(), preset.c_str());
    return o.emitterId;
}

// Binds the emitter to the layers its collision properties name now.
void resolveCollisionLayers(SceneObject& object, SceneObject::PIMPL& o, Scene& scene, ParticleEmitter& emitter) {
    const string tileName = object.getPropertyString("zovscn_particle_collision_tile_layer", "");
    const string objectName = object.getPropertyString("zovscn_particle_collision_object_layer", "");
    SceneLayerTile* tileLayer = nullptr;
    SceneLayerObject* objectLayer = nullptr;
    const int count = scene.getLayerCount(SLT_NONE);
    // Layer ids start at 1. The loop has no early exit, so of several layers with the wanted name
    // the one with the highest id decides.
    for (int id = 1; id <= count; ++id) {
        string name;
        if (!scene.getLayerName(id, name)) continue;
        if (!tileName.empty() && name == tileName) tileLayer = scene.accessLayerTile(id);
        if (!objectName.empty() && name == objectName) objectLayer = scene.accessLayerObject(id);
    }
    // An empty name leaves the pointer null, which unbinds a layer bound earlier. The setters run
    // only on a change.
    if (tileLayer != emitter.getCollisionTileLayer()) emitter.setCollisionTileLayer(tileLayer);
    if (objectLayer != emitter.getCollisionObjectLayer()) emitter.setCollisionObjectLayer(objectLayer);
    if (!tileName.empty() && !tileLayer)
        sceneLog(LL_WARNING, "[SceneObject] Warning: particle collision tile layer '%s' was not found for object '%s'.\n",
                 tileName.c_str(), o.name.c_str());
    if (!objectName.empty() && !objectLayer)
        sceneLog(LL_WARNING, "[SceneObject] Warning: particle collision object layer '%s' was not found for object '%s'.\n",
                 objectName.c_str(), o.name.c_str());
    // Cleared even when a layer was not found, so the warning comes once per layer or property
    // change and not at every update.
    o.collisionRebindPending = false;
}

// Either box is enough: an emitter whose particles are all outside the view still counts as on
// screen while its spawn shape touches it.
bool onScreen(const ParticleEmitter& emitter, const SceneLayerContext& context) {
    const Physics::AABB view{context.originX, context.originY, context.originX + float(context.viewport.w),
                             context.originY + float(context.viewport.h)};
    SDL_FRect bounds{};
    if (emitter.getBounds(&bounds) &&
        Physics::overlapsAABB({bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h}, view, nullptr))
        return true;
    Physics::AABB extent{};
    return particleExtentBox(emitter, emitter.getX(), emitter.getY(), extent) && Physics::overlapsAABB(extent, view, nullptr);
}

}  // namespace

// a and b are full sizes, so they are halved around the centre. A rectangle of 40 by 4 at (100,
// 50) gives hw = 20 and hh = max(3, 2) = 3, hence the box from (80, 47) to (120, 53). A line grows
// only in x, and a point keeps the minimum both ways.
bool particleExtentBox(const ParticleEmitter& emitter, float x, float y, Physics::AABB& out) {
    eParticleEmitterShape kind = PES_POINT;
    float a = 0.0f, b = 0.0f;
    if (!emitter.getShape(&kind, &a, &b)) return false;
    float hw = kMinExtent, hh = kMinExtent;
    switch (kind) {
        case PES_LINE:
            hw = std::max(kMinExtent, a / 2.0f);
            break;
        case PES_RECT:
        case PES_ELLIPSE:
            hw = std::max(kMinExtent, a / 2.0f);
            hh = std::max(kMinExtent, b / 2.0f);
            break;
        case PES_CIRCLE:
        case PES_RING:
            hw = hh = std::max(kMinExtent, a / 2.0f);
            break;
        default:
            break;
    }
    out = {x - hw, y - hh, x + hw, y + hh};
    return true;
}

// Looked up anew at each call, so callers have to expect null, even with a positive id.
ParticleEmitter* SceneObject::getParticleEmitter() const {
    if (objectPart->emitterId <= 0 || !Main::isInit()) return nullptr;
    return Main::instance().particleMgr().get(objectPart->emitterId);
}

void SceneObject::initialize() {
    PIMPL& o = *objectPart;
    // Set before anything can fail: from here placed() is true, and setProperty() takes only the
    // listed properties, whatever the object's type. After a failure emitterId is not positive, so
    // another call tries again.
    o.initialized = true;
    if (o.type != "ZovParticle" || o.emitterId > 0) return;
    const string resource = getPropertyString("zovscn_particle", "");
    const string preset = getPropertyString("zovscn_particle_preset", "");
    o.followEmitter = getPropertyBool("zovscn_particle_follow", true);
    o.emitterOffsetX = getPropertyFloat("zovscn_particle_offset_x", 0.0f);
    o.emitterOffsetY = getPropertyFloat("zovscn_particle_offset_y", 0.0f);
    o.offscreenRate = float(getPropertyInt("zovscn_particle_offscreen_update_rate", 0));
    // A rate of 0 is valid and means no throttling; a negative one, such as -5, is logged and
    // becomes 0.
    if (!std::isfinite(o.offscreenRate) || o.offscreenRate < 0.0f ||
        (o.offscreenRate > 0.0f && o.offscreenRate < kMinOffscreenRate)) {
        sceneLog(LL_WARNING,
                 "[SceneObject] Warning: particle off-screen update rate for object '%s' must be 0 or at least %.1f. "
                 "Using full rate.\n",
                 o.name.c_str(), double(kMinOffscreenRate));
        o.offscreenRate = 0.0f;
    }
    if (createEmitter(*this, o, resource, preset) <= 0) return;
    ParticleEmitter* emitter = getParticleEmitter();
    if (emitter && emitter->setPosition(o.x + o.emitterOffsetX, o.y + o.emitterOffsetY)) {
        // onScreen() asks the emitter for these bounds.
        emitter->setBoundsEnabled(true);
        // Without autoplay the emitter stays in place, not started, and its id is kept.
        if (!getPropertyBool("zovscn_particle_autoplay", true)) return;
        if (emitter->play()) return;
        sceneLog(LL_ERROR, "[SceneObject] Error: could not start particle for object '%s'.\n", o.name.c_str());
    }
    // Reached when the emitter was not found, placed or started. Resetting the id makes
    // getParticleEmitter() return null and lets initialize() try again.
    closeObjectEmitters(Main::instance().particleMgr(), this);
    o.emitterId = -1;
}

void SceneObject::update(Scene* scene, SceneLayerContext& context) {
    PIMPL& o = *objectPart;
    if (o.emitterId <= 0 || !scene) return;
    ParticleEmitter* emitter = getParticleEmitter();
    const uint64_t layerVersion = scenePart(*scene).layerVersion;
    // A changed layer version may mean that layers came, went or were renamed, so names are
    // resolved again, but only if the object names a collision layer.
    if (emitter && o.collisionLayerVersion != layerVersion) {
        o.collisionLayerVersion = layerVersion;
        if (!getPropertyString("zovscn_particle_collision_tile_layer", "").empty() ||
            !getPropertyString("zovscn_particle_collision_object_layer", "").empty())
            o.collisionRebindPending = true;
    }
    if (emitter && o.collisionRebindPending) resolveCollisionLayers(*this, o, *scene, *emitter);
    // Comes after the rebinding, so the collision layers stay current while effects are off;
    // position and accumulator stand still meanwhile.
    if (!scene->isEffectsEnabled()) return;
    if (o.followEmitter && emitter) emitter->setPosition(o.x + o.emitterOffsetX, o.y + o.emitterOffsetY);
    float step = context.deltaTime;
    eParticleCollisionMode collision = PCM_NONE;
    // Time is gathered into rarer, longer steps only for emitters without collision or
    // sub-emitters and with a simulation scale of at most 1; the others are stepped at every
    // update.
    const bool throttled = emitter && o.offscreenRate >= kMinOffscreenRate && emitter->getCollision(nullptr, &collision, nullptr) &&
                           collision == PCM_NONE && emitter->getSubEmitters().empty() &&
                           emitter->getSimulationScale() <= 1.0f;
    if (!throttled) {
        o.offscreenAccumulator = 0.0f;
    } else if (onScreen(*emitter, context)) {
        // Back on screen, the held time is paid off in steps of at most 1. With 0.4 held and a
        // delta of 0.1 the step is 0.5 and nothing remains; with 1.5 held it is 1 and 0.6 remains.
        if (o.offscreenAccumulator > 0.0f) {
            const float total = o.offscreenAccumulator + context.deltaTime;
            step = std::min(1.0f, total);
            o.offscreenAccumulator = total - step;
        }
    } else {
        o.offscreenAccumulator += context.deltaTime;
        // At rate 4 the threshold is 0.25: with deltas of 0.1 two updates return here, and the
        // third steps by the whole 0.3. Rates are at least 1, so the threshold does not exceed the
        // step limit of 1.
        if (o.offscreenAccumulator < 1.0f / o.offscreenRate) return;
        step = std::min(1.0f, o.offscreenAccumulator);
        o.offscreenAccumulator -= step;
    }
    scenePart(*scene).stepObjectParticles(*this, step);
}

}  // namespace Kestrova
