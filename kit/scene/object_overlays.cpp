// Object debug overlays: which objects each overlay covers, what it draws, in which colour.
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Physics.h>

#include "scene/object_overlays.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_object_draw_order.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

constexpr float kPi = 3.14159265358979f;
// One line every 15 degrees.
constexpr int kEllipseSegments = 24;
constexpr float kCross = 3.0f;
constexpr const char* kLabelFont = "CourierNew10White";

// Ties an object's class name to its overlay bit and default colour. The kind is tested with &
// against the scene's masks, and the colour keeps its alpha in the lowest byte.
struct ClassStyle {
    const char* type;
    int kind;
    uint32_t colour;
};
const ClassStyle kClassStyles[] = {{"ZovParticle", SDOT_PARTICLE, 0x00E5FFFFu},
                                   {"ZovLight", SDOT_LIGHT, 0xFFD740FFu},
                                   {"ZovOccluder", SDOT_OCCLUDER, 0xFF5252FFu},
                                   {"ZovPortal", SDOT_PORTAL, 0xE040FBFFu}};

// The match is exact, including case. Null means an unlisted class, which drawObjectDebugOverlays
// treats as SDOT_STANDARD.
const ClassStyle* classStyle(const string& type) {
    for (const ClassStyle& style : kClassStyles)
        if (type == style.type) return &style;
    return nullptr;
}

// The colour the object asked for with zovscn_shape_color wins; otherwise its class decides.
uint32_t shapeColourOf(const SceneObject::PIMPL& o) {
    // The presence of the property decides, not its value, so an object may ask for any colour,
    // even one equal to the default.
    if (o.properties.count("zovscn_shape_color")) return o.shapeColor;
    const ClassStyle* style = classStyle(o.type);
    return style ? style->colour : o.shapeColor;
}

// Scales only the alpha byte and leaves red, green and blue alone: alpha 200 with alphaMod 128
// becomes 200 * 128 / 255 = 100.
uint32_t withAlphaMod(uint32_t colour, int alphaMod) {
    if (alphaMod == 255) return colour;
    return (colour & 0xFFFFFF00u) | uint32_t(int(colour & 0xFF) * alphaMod / 255);
}

float snapped(float value, const SceneLayerContext& context) { return context.pixelSnap == 1 ? std::floor(value) : value; }

// Takes the layer's origin away and adds the viewport's corner: x 110.6 with origin 100 and
// viewport 20 gives 30.6, or 30 with pixel snapping.
SDL_FPoint toScreen(float x, float y, const SceneLayerContext& context) {
    return {snapped(x - context.originX + float(context.viewport.x), context),
            snapped(y - context.originY + float(context.viewport.y), context)};
}

void cross(GFX& gfx, float x, float y, uint32_t colour, int target) {
    gfx.line(x - kCross, y, x + kCross, y, colour, target);
    gfx.line(x, y - kCross, x, y + kCross, colour, target);
}

// Where the particle object's emitter spawns, in world coordinates; false without an emitter.
bool emitterPoint(const SceneObject::PIMPL& o, const SceneLayerContext& context, const ParticleEmitter*& emitter,
                  SDL_FPoint& point) {
    if (o.emitterId <= 0) return false;
    emitter = Main::instance().particleMgr().get(o.emitterId);
    if (!emitter) return false;
    // A following emitter is placed from the object position in the context, so the caller must
    // have filled layerResults for this object first. Otherwise the emitter's own position counts.
    if (o.followEmitter)
        point = {context.layerResults.objectX + o.emitterOffsetX, context.layerResults.objectY + o.emitterOffsetY};
    else
        point = {emitter->getX(), emitter->getY()};
    return true;
}

void drawBox(const Physics::AABB& box, const SceneLayerContext& context, uint32_t colour) {
    const SDL_FPoint from = toScreen(box.minX, box.minY, context);
    const SDL_FPoint to = toScreen(box.maxX, box.maxY, context);
    Main::instance().gfx().rect(from.x, from.y, to.x, to.y, colour, context.targetId);
}

float lerp(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

// Draws the object's outline by carrying its local points through the shape transform to the
// screen. A colour of 0 picks the object's own or its class's colour. The result is false when the
// object has no owner layer or its shape cannot be drawn.
bool drawObjectShapeOverlay(const SceneObject& object, const SceneLayerContext& context, uint32_t colour) {
    const SceneObject::PIMPL& o = SceneAccess::object(object);
    if (!o.ownerLayer) return false;
    if (colour == 0) colour = shapeColourOf(o);
    colour = withAlphaMod(colour, context.alphaMod);
    const SceneLayerResults& r = context.layerResults;
    // While a draw pass has filled the context, its blended transform is used, so the outline
    // follows the picture between two steps. Without it the object's current values are taken.
    const bool fromContext = r.objectTransformValid;
    const float x = fromContext ? r.objectX : o.x, y = fromContext ? r.objectY : o.y;
    const float w = fromContext ? r.objectWidth : o.width, h = fromContext ? r.objectHeight : o.height;
    const float rotation = fromContext ? r.objectRotation : o.rotation;
    const ShapeTransform transform = makeShapeTransform(x, y, h, o.shape.kind, rotation);
    // Rotation happens in world space, before the shift to the screen. That is why even a
    // rectangle is drawn as four lines between turned corners and not as an upright rect.
    auto screen = [&](float lx, float ly) {
        const SDL_FPoint world = shapeLocalToWorld(transform, lx, ly);
        return toScreen(world.x, world.y, context);
    };
    GFX& gfx = Main::instance().gfx();
    const int target = context.targetId;
    // A closed outline reads the first and last point, so it must not be empty. The callers here
    // pass four corners, 24 ellipse points or at least two polygon points.
    auto outline = [&](const vector<SDL_FPoint>& points, bool closed) {
        for (size_t i = 0; i + 1 < points.size(); ++i)
            gfx.line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, colour, target);
        if (closed) gfx.line(points.back().x, points.back().y, points[0].x, points[0].y, colour, target);
    };
    switch (o.shape.kind) {
        case SST_RECTANGLE:
        case SST_TILE:
            outline({screen(0, 0), screen(w, 0), screen(w, h), screen(0, h)}, true);
            return true;
        case SST_ELLIPSE: {
            // Written as a negated comparison so that a NaN size is refused along with zero and
            // negative ones.
            if (!(w / 2.0f > 0.0f) || !(h / 2.0f > 0.0f)) return false;
            vector<SDL_FPoint> points;
            for (int i = 0; i < kEllipseSegments; ++i) {
                // The centre lies at half the size because local coordinates start at the box's
                // corner. Step 0 gives (w, h / 2), and step 6, at 90 degrees, gives about (w / 2,
                // h).
                const float a = float(i) * 2.0f * kPi / float(kEllipseSegments);
                points.push_back(screen(w / 2.0f + std::cos(a) * w / 2.0f, h / 2.0f + std::sin(a) * h / 2.0f));
            }
            outline(points, true);
            return true;
        }
        case SST_POINT: {
            // The context's screen position has already been through toScreen, so it must not be
            // converted again.
            const SDL_FPoint at = fromContext ? SDL_FPoint{r.objectScreenX, r.objectScreenY} : toScreen(x, y, context);
            cross(gfx, at.x, at.y, colour, target);
            return true;
        }
        case SST_POLYGON:
        case SST_POLYLINE: {
            if (o.shape.points.size() < 2) return false;
            vector<SDL_FPoint> points;
            for (const SDL_FPoint& p : o.shape.points) points.push_back(screen(p.x, p.y));
            outline(points, o.shape.kind == SST_POLYGON);
            return true;
        }
        default:
            return false;
    }
}

// Draws the emitter's spawn shape centred on the world point x, y, with a cross at the centre. The
// sizes a and b are full extents, so each is halved: a line with a = 40 reaches 20 to either side.
bool drawEmitterShapeOverlay(const ParticleEmitter& emitter, float x, float y, const SceneLayerContext& context,
                             uint32_t colour) {
    eParticleEmitterShape kind = PES_POINT;
    float a = 0.0f, b = 0.0f;
    if (!emitter.getShape(&kind, &a, &b)) return false;
    colour = withAlphaMod(colour, context.alphaMod);
    const SDL_FPoint c = toScreen(x, y, context);
    GFX& gfx = Main::instance().gfx();
    const int target = context.targetId;
    switch (kind) {
        case PES_LINE:
            gfx.line(c.x - a / 2.0f, c.y, c.x + a / 2.0f, c.y, colour, target);
            break;
        case PES_RECT:
            gfx.rect(c.x - a / 2.0f, c.y - b / 2.0f, c.x + a / 2.0f, c.y + b / 2.0f, colour, target);
            break;
        case PES_CIRCLE:
        // A ring is drawn as a single circle with diameter a; b plays no part.
        case PES_RING:
            gfx.circle(c.x, c.y, a / 2.0f, colour, target);
            break;
        case PES_ELLIPSE:
            gfx.ellipse(c.x, c.y, a / 2.0f, b / 2.0f, colour, target);
            break;
        // Kinds without an outline, such as a point, still get the cross below and count as drawn.
        default:
            break;
    }
    cross(gfx, c.x, c.y, colour, target);
    return true;
}

bool drawObjectNameLabel(const SceneObject& object, const SceneLayerContext& context, float x, float y) {
    const SceneObject::PIMPL& o = SceneAccess::object(object);
    if (o.name.empty()) return false;
    FontMgr& fonts = Main::instance().fontMgr();
    const int fontId = fonts.getBuiltin(kLabelFont);
    Font* font = fontId > 0 ? fonts.get(fontId) : nullptr;
    if (!font) return false;
    // The glyphs come from an image that other text may share, so its alpha is changed only for
    // this label and put back after rendering. At 255 the image is left as it is.
    Image* image = context.alphaMod != 255 ? Main::instance().imageMgr().get(font->getImage()) : nullptr;
    const int savedAlpha = image ? image->getAlphaMod() : 255;
    if (image) image->setAlphaMod(context.alphaMod);
    font->setPosition(Position{x + 2.0f, Position::ABSOLUTE}, Position{y + 2.0f, Position::ABSOLUTE});
    font->render(o.name, false, 0, context.targetId);
    if (image) image->setAlphaMod(savedAlpha);
    return true;
}

// Walks the layer's objects in drawn order and blends each one's transform into the context. The
// shape, bounds, trigger and name overlays follow in that order, so names end up on top of the
// same object's lines.
void drawObjectDebugOverlays(Scene& scene, SceneLayerObject& layer, SceneLayerContext& context) {
    const Scene::PIMPL& s = scenePart(scene);
    SceneLayerResults& r = context.layerResults;
    // Clamped so that objects are never drawn beyond their last two states: from 10 to 20 with t =
    // 0.25 gives 12.5.
    const float t = std::clamp(context.interpolation, 0.0f, 1.0f);
    for (SceneObject* object : SceneAccess::objects(layer).drawnObjects) {
        if (!object) continue;
        const SceneObject::PIMPL& o = SceneAccess::object(*object);
        if (o.pendingDestruction || !o.visible) continue;
        const ClassStyle* style = classStyle(o.type);
        const int kind = style ? style->kind : SDOT_STANDARD;
        // Each entry of objectOverlayKinds is a mask of object kinds for one overlay: 0 bounds, 1
        // shapes, 2 names, 3 triggers.
        const bool bounds = s.objectOverlayKinds[0] & kind, shapes = s.objectOverlayKinds[1] & kind;
        const bool names = s.objectOverlayKinds[2] & kind, triggers = s.objectOverlayKinds[3] & kind;
        if (!bounds && !shapes && !names && !triggers) continue;
        // These results must be complete before anything is drawn, since emitterPoint and
        // drawObjectShapeOverlay read them instead of the object.
        r.currentObject = object;
        r.objectX = lerp(o.previousX, o.x, t);
        r.objectY = lerp(o.previousY, o.y, t);
        r.objectWidth = lerp(o.previousWidth, o.width, t);
        r.objectHeight = lerp(o.previousHeight, o.height, t);
        r.objectRotation = lerpAngleDeg(o.previousRotation, o.rotation, t);
        const SDL_FPoint at = toScreen(r.objectX, r.objectY, context);
        r.objectScreenX = at.x;
        r.objectScreenY = at.y;
        r.objectTransformValid = true;
        SDL_FPoint label = at;
        // Passed on without alphaMod, because both shape functions apply it themselves and it
        // would otherwise count twice.
        const uint32_t colour = shapeColourOf(o);
        const ParticleEmitter* emitter = nullptr;
        SDL_FPoint point{0.0f, 0.0f};
        // The emitter is looked up even when only names are wanted, so that the label sits at the
        // spawn point. A particle object without an emitter falls through to its plain shape.
        if ((shapes || names) && o.type == "ZovParticle" && emitterPoint(o, context, emitter, point)) {
            label = toScreen(point.x, point.y, context);
            if (shapes) drawEmitterShapeOverlay(*emitter, point.x, point.y, context, colour);
        } else if (shapes) {
            drawObjectShapeOverlay(*object, context, colour);
        }
        if (bounds) {
            // The bounds are blended edge by edge from the previous box to the current one, with
            // the same t as the transform.
            const Physics::AABB box{lerp(o.previousBox.minX, o.shape.aabb.minX, t),
                                    lerp(o.previousBox.minY, o.shape.aabb.minY, t),
                                    lerp(o.previousBox.maxX, o.shape.aabb.maxX, t),
                                    lerp(o.previousBox.maxY, o.shape.aabb.maxY, t)};
            drawBox(box, context, s.overlayColors[0]);
        }
        if (triggers)
            for (const SceneTriggerState& state : o.readableTriggers())
                if (state.trigger.enabled) drawBox(computeObjectShapeAABB(object, state.trigger.shape), context, s.overlayColors[2]);
        if (names) drawObjectNameLabel(*object, context, label.x, label.y);
    }
    // Cleared so that a later drawObjectShapeOverlay with this context does not take the last
    // object's transform for its own.
    r.currentObject = nullptr;
    r.objectTransformValid = false;
}

}  // namespace Kestrova
