// The object layer's draw pass: the objects that reach into the view, in the layer's draw
// order, each drawn by its own render; and the default drawing of tile objects.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Tool.h>

#include "scene/cell_turn.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_object_draw_order.h"
#include "scene/scene_object_extent.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {


float lerp(float from, float to, float t) { return from + (to - from) * t; }

Physics::AABB lerpBox(const Physics::AABB& from, const Physics::AABB& to, float t) {
    return {lerp(from.minX, to.minX, t), lerp(from.minY, to.minY, t), lerp(from.maxX, to.maxX, t),
            lerp(from.maxY, to.maxY, t)};
}

// zovscn_z wins when an object has both properties; with neither, the object draws on layer 0.
int drawLayerOf(const SceneObject& object) {
    const char* key = object.hasProperty("zovscn_z") ? "zovscn_z" : object.hasProperty("z") ? "z" : nullptr;
    return key ? Main::instance().tool().strDecToInt(object.getPropertyString(key, "")) : 0;
}

// A particle object off the view may still throw particles into it.
bool emitterReachesView(Scene* scene, const SceneObject::PIMPL& o, const Physics::AABB& view) {
    // With effects enabled the emitter's reported bounds decide, and failing to get them counts as
    // not reaching the view.
    if (!scene || o.type != "ZovParticle" || o.emitterId <= 0) return false;
    ParticleEmitter* emitter = Main::instance().particleMgr().get(o.emitterId);
    if (!emitter) return false;
    if (scene->isEffectsEnabled()) {
        SDL_FRect bounds{};
        if (!emitter->getBounds(&bounds)) return false;
        return Physics::overlapsAABB({bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h}, view, nullptr);
    }
    // With effects off the box is worked out around the emitter's place: the object's position
    // plus the offset when the emitter follows it, otherwise the emitter's own position.
    const float px = o.followEmitter ? o.x + o.emitterOffsetX : emitter->getX();
    const float py = o.followEmitter ? o.y + o.emitterOffsetY : emitter->getY();
    Physics::AABB extent{};
    return particleExtentBox(*emitter, px, py, extent) && Physics::overlapsAABB(extent, view, nullptr);
}

bool objectOverlaysOn(Scene* scene) {
    if (!scene) return false;
    return scenePart(*scene).anyObjectOverlay();
}

}  // namespace

// Gathers candidates under the layer lock, turns the visible ones into draw items, sorts these and
// renders them one by one. The camera and viewport are stored first because renderTileObject falls
// back on them when no transform is published. Returns the number of objects handed to render,
// whatever each render reports.
int SceneLayerObject::PIMPL::renderLayerObjects(Scene* scene, SceneLayerContext& context) {
    cameraX = context.cameraX;
    cameraY = context.cameraY;
    viewport = context.viewport;
    const float t = std::clamp(context.interpolation, 0.0f, 1.0f);
    const bool interpolating = t < 1.0f;
    const Physics::AABB view{context.originX, context.originY, context.originX + float(context.viewport.w),
                             context.originY + float(context.viewport.h)};

    vector<SceneObject*> candidates;
    {
        // One hold covers both the grid query and the walk over liveObjects, and it ends before
        // any object's render runs.
        LayerLock hold(*this);
        grid.query(view.minX, view.minY, view.maxX - view.minX, view.maxY - view.minY, candidates, false);
        for (SceneObject* object : liveObjects) {
            if (!object || object->isPendingDestruction()) continue;
            const SceneObject::PIMPL& o = SceneAccess::object(*object);
            // An object whose current box meets the view is left to the grid query; adding it here
            // too would draw it twice.
            if (Physics::overlapsAABB(o.shape.aabb, view, nullptr)) continue;
            // An object that has left the view may still be drawn inside it. With a view ending at
            // 100, a previous left side of 80 and a current one of 110, t = 0.5 puts it at 95.
            const bool reaches = (interpolating && Physics::overlapsAABB(lerpBox(o.previousBox, o.shape.aabb, t), view, nullptr)) ||
                                 emitterReachesView(scene, o, view);
            if (reaches) candidates.push_back(object);
        }
    }

    vector<SceneObjectDrawItem> items;
    items.reserve(candidates.size());
    const float snap = context.pixelSnap == 1;
    for (SceneObject* object : candidates) {
        const SceneObject::PIMPL& o = SceneAccess::object(*object);
        if (!o.visible) continue;
        SceneObjectDrawItem item;
        item.object = object;
        if (interpolating) {
            item.x = lerp(o.previousX, o.x, t);
            item.y = lerp(o.previousY, o.y, t);
            item.width = lerp(o.previousWidth, o.width, t);
            item.height = lerp(o.previousHeight, o.height, t);
            // A plain lerp from 350 to 10 degrees would pass through 180 halfway, so rotation has
            // its own helper.
            item.rotation = lerpAngleDeg(o.previousRotation, o.rotation, t);
        } else {
            item.x = o.x;
            item.y = o.y;
            item.width = o.width;
            item.height = o.height;
            item.rotation = o.rotation;
        }
        item.screenX = item.x - context.originX + float(context.viewport.x);
        item.screenY = item.y - context.originY + float(context.viewport.y);
        if (snap) {
            item.screenX = std::floor(item.screenX);
            item.screenY = std::floor(item.screenY);
        }
        // The interpolated y is the key, so the order agrees with where objects appear in this
        // frame.
        item.sortY = item.y;
        item.z = drawLayerOf(*object);
        item.sequence = o.sequence;
        items.push_back(item);
    }
    sortDrawItems(items, renderOrderMode);

    const bool overlays = objectOverlaysOn(scene);
    // Emptied on each pass even with overlays off, so no pointers from an earlier frame stay
    // behind.
    drawnObjects.clear();
    if (overlays) drawnObjects.reserve(items.size());
    SceneLayerResults& r = context.layerResults;
    for (const SceneObjectDrawItem& item : items) {
        // Published just before the object's own render, because renderTileObject reads its size,
        // rotation and screen position from here. The flag is withdrawn after the loop so that a
        // later draw does not take the last object's place.
        r.currentObject = item.object;
        r.objectX = item.x;
        r.objectY = item.y;
        r.objectWidth = item.width;
        r.objectHeight = item.height;
        r.objectRotation = item.rotation;
        r.objectScreenX = item.screenX;
        r.objectScreenY = item.screenY;
        r.objectTransformValid = true;
        item.object->render(scene, context);
        if (overlays) drawnObjects.push_back(item.object);
    }
    r.currentObject = nullptr;
    r.objectTransformValid = false;
    return static_cast<int>(items.size());
}

bool renderTileObject(SceneObject& object, Scene* scene, SceneLayerContext& context) {
    const SceneObject::PIMPL& o = SceneAccess::object(object);
    if (o.tileGid == 0 || !o.ownerLayer || !scene) return false;
    int tileId = 0;
    uint32_t cell = 0;
    if (scenePart(*scene).resolveCellTile(o.tileGid, tileId, cell) < 0) return false;
    Tile* tile = Main::instance().tileMgr().get(tileId);
    if (!tile) return false;

    const SceneLayerResults& r = context.layerResults;
    float width = o.width, height = o.height, rotation = o.rotation, sx = 0.0f, sy = 0.0f;
    // A published transform is already interpolated and snapped. Without one, the object's current
    // state is used with the camera and viewport last stored in its layer, and snapping happens
    // here.
    if (r.objectTransformValid) {
        width = r.objectWidth;
        height = r.objectHeight;
        rotation = r.objectRotation;
        sx = r.objectScreenX;
        sy = r.objectScreenY;
    } else {
        const SceneLayerObject::PIMPL& layer = SceneAccess::objects(*o.ownerLayer);
        sx = o.x - layer.cameraX + float(layer.viewport.x);
        sy = o.y - layer.cameraY + float(layer.viewport.y);
        if (context.pixelSnap == 1) {
            sx = std::floor(sx);
            sy = std::floor(sy);
        }
    }

    // The image's alpha is replaced for this draw and put back at the end, since the image
    // outlives the draw. At 255 the image is not fetched and its own alpha stays in force.
    Image* image = context.alphaMod != 255 ? Main::instance().imageMgr().get(tile->getImage()) : nullptr;
    const uint8_t savedAlpha = image ? image->getAlphaMod() : 255;
    if (image) image->setAlphaMod(context.alphaMod);

    tile->setPosition(sx, sy);
    int tw = 0, th = 0;
    tile->getOffset(&tw, &th);
    float scaleX = 1.0f, scaleY = 1.0f;
    // A width or height of zero or less means the tile's own size; a width of 64 on a 32 pixel
    // tile gives a scale of 2. The guard avoids dividing by zero.
    if (tw >= 1 && th >= 1) {
        scaleX = (width > 0.0f ? width : float(tw)) / float(tw);
        scaleY = (height > 0.0f ? height : float(th)) / float(th);
    }
    SDL_FPoint pivot{0.0f, height > 0.0f ? height : float(th)};
    const bool tileShape = o.shape.kind == SST_TILE;

    const CellTurn turn = cellTurnOf(cell);
    if (!turn.onItsSide()) {
        tile->renderEx(int(cell & kGidMask) + 1, scaleX, scaleY, rotation, tileShape ? &pivot : nullptr, turn.flip,
                       context.targetId);
    } else {
        // The picture on its side still fills the object's box: drawn (box height) x (box width)
        // about the box's centre, turned by its own quarter turn and the object's rotation. A tile
        // object turns about its bottom-left corner, which carries the centre along.
        const float boxWidth = float(tw) * scaleX, boxHeight = float(th) * scaleY;
        float centreX = sx + boxWidth / 2.0f, centreY = sy + boxHeight / 2.0f;
        if (tileShape) {
            // From the corner at (sx, sy + boxHeight) the centre lies half a width right and half
            // a height up, and that offset is turned with y pointing down. A 64 by 32 box at (0,
            // 0) has its centre at (32, 16) unrotated and at (16, 64) after 90 degrees.
            const double radians = double(rotation) * 3.14159265358979323846 / 180.0;
            const float c = float(std::cos(radians)), s = float(std::sin(radians));
            centreX = sx + (boxWidth / 2.0f) * c + (boxHeight / 2.0f) * s;
            centreY = sy + boxHeight + (boxWidth / 2.0f) * s - (boxHeight / 2.0f) * c;
        }
        // For a 64 by 32 box centred at (32, 16) the unturned picture is 32 wide and 64 high from
        // (16, -16); a quarter turn about its centre makes it cover the box.
        tile->setPosition(centreX - boxHeight / 2.0f, centreY - boxWidth / 2.0f);
        tile->renderEx(int(cell & kGidMask) + 1, boxHeight / float(std::max(tw, 1)), boxWidth / float(std::max(th, 1)),
                       double(rotation) + turn.angle, nullptr, turn.flip, context.targetId);
    }
    if (image) image->setAlphaMod(savedAlpha);
    return true;
}

}  // namespace Kestrova
