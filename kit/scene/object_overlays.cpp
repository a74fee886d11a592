// Object debug overlays: which objects each overlay covers, what it draws, in which colour.
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Physics.h>

#include "scene/object_overlays.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Kestrova {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kEllipseSegments = 24;
constexpr float kCross = 3.0f;
constexpr uint32_t kDefaultShapeColour = 0x808080FFu;
constexpr const char* kLabelFont = "CourierNew10White";

struct ClassStyle {
    const char* type;
    int kind;
    uint32_t colour;
};
const ClassStyle kClassStyles[] = {{"ZovParticle", SDOT_PARTICLE, 0x00E5FFFFu},
                                   {"ZovLight", SDOT_LIGHT, 0xFFD740FFu},
                                   {"ZovOccluder", SDOT_OCCLUDER, 0xFF5252FFu},
                                   {"ZovPortal", SDOT_PORTAL, 0xE040FBFFu}};

const ClassStyle* classStyle(const string& type) {
    for (const ClassStyle& style : kClassStyles)
        if (type == style.type) return &style;
    return nullptr;
}

// The object's own shape colour: its zovscn_shape_color (#RRGGBBAA), else the default.
bool ownShapeColour(const SceneObject::PIMPL& o, uint32_t& colour) {
    auto found = o.properties.find("zovscn_shape_color");
    if (found == o.properties.end() || found->second.size() != 9 || found->second[0] != '#') return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(found->second.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    colour = uint32_t(value);
    return true;
}

uint32_t shapeColourOf(const SceneObject::PIMPL& o) {
    uint32_t colour = kDefaultShapeColour;
    if (ownShapeColour(o, colour)) return colour;
    const ClassStyle* style = classStyle(o.type);
    return style ? style->colour : kDefaultShapeColour;
}

uint32_t withAlphaMod(uint32_t colour, int alphaMod) {
    if (alphaMod == 255) return colour;
    return (colour & 0xFFFFFF00u) | uint32_t(int(colour & 0xFF) * alphaMod / 255);
}

float snapped(float value, const SceneLayerContext& context) { return context.pixelSnap == 1 ? std::floor(value) : value; }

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
    if (o.particleEmitterId <= 0) return false;
    emitter = Main::instance().particleMgr().get(o.particleEmitterId);
    if (!emitter) return false;
    auto property = [&o](const char* name) {
        auto found = o.properties.find(name);
        return found == o.properties.end() ? string() : found->second;
    };
    const string follow = property("zovscn_particle_follow");
    const bool follows = follow.empty() || follow == "1" || SDL_strcasecmp(follow.c_str(), "true") == 0 ||
                         SDL_strcasecmp(follow.c_str(), "yes") == 0;
    if (follows)
        point = {context.layerResults.objectX + std::strtof(property("zovscn_particle_offset_x").c_str(), nullptr),
                 context.layerResults.objectY + std::strtof(property("zovscn_particle_offset_y").c_str(), nullptr)};
    else
        point = {emitter->getX(), emitter->getY()};
    return true;
}

}  // namespace

bool drawObjectShapeOverlay(const SceneObject& object, const SceneLayerContext& context, uint32_t colour) {
    const SceneObject::PIMPL& o = SceneAccess::object(object);
    if (!o.ownerLayer) return false;
    if (colour == 0) colour = shapeColourOf(o);
    colour = withAlphaMod(colour, context.alphaMod);
    const SceneLayerResults& r = context.layerResults;
    const bool fromContext = r.objectTransformValid;
    const float x = fromContext ? r.objectX : o.x, y = fromContext ? r.objectY : o.y;
    const float w = fromContext ? r.objectWidth : o.width, h = fromContext ? r.objectHeight : o.height;
    const float rotation = fromContext ? r.objectRotation : o.rotation;
    const ShapeTransform transform = makeShapeTransform(x, y, h, o.shape.kind, rotation);
    auto screen = [&](float lx, float ly) {
        const SDL_FPoint world = shapeLocalToWorld(transform, lx, ly);
        return toScreen(world.x, world.y, context);
    };
    GFX& gfx = Main::instance().gfx();
    const int target = context.targetId;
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
            if (!(w / 2.0f > 0.0f) || !(h / 2.0f > 0.0f)) return false;
            vector<SDL_FPoint> points;
            for (int i = 0; i < kEllipseSegments; ++i) {
                const float a = float(i) * 2.0f * kPi / float(kEllipseSegments);
                points.push_back(screen(w / 2.0f + std::cos(a) * w / 2.0f, h / 2.0f + std::sin(a) * h / 2.0f));
            }
            outline(points, true);
            return true;
        }
        case SST_POINT: {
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
        case PES_RING:
            gfx.circle(c.x, c.y, a / 2.0f, colour, target);
            break;
        case PES_ELLIPSE:
            gfx.ellipse(c.x, c.y, a / 2.0f, b / 2.0f, colour, target);
            break;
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
    Image* image = context.alphaMod != 255 ? Main::instance().imageMgr().get(font->getImage()) : nullptr;
    const int savedAlpha = image ? image->getAlphaMod() : 255;
    if (image) image->setAlphaMod(context.alphaMod);
    font->setPosition(Position{x + 2.0f, Position::ABSOLUTE}, Position{y + 2.0f, Position::ABSOLUTE});
    font->render(o.name, false, 0, context.targetId);
    if (image) image->setAlphaMod(savedAlpha);
    return true;
}

void drawObjectDebugOverlays(Scene& scene, SceneLayerObject& layer, SceneLayerContext& context) {
    const Scene::PIMPL& s = scenePart(scene);
    SceneLayerResults& r = context.layerResults;
    GFX& gfx = Main::instance().gfx();
    SceneLayerObject::ObjectList objects;
    layer.getObjects(objects);
    for (SceneObject* object : objects) {
        const SceneObject::PIMPL& o = SceneAccess::object(*object);
        if (o.pendingDestruction || !o.visible) continue;
        const ClassStyle* style = classStyle(o.type);
        const int kind = style ? style->kind : SDOT_STANDARD;
        const bool bounds = s.objectOverlayKinds[0] & kind, shapes = s.objectOverlayKinds[1] & kind;
        const bool names = s.objectOverlayKinds[2] & kind;
        if (!bounds && !shapes && !names) continue;
        r.currentObject = object;
        r.objectX = o.x;
        r.objectY = o.y;
        r.objectWidth = o.width;
        r.objectHeight = o.height;
        r.objectRotation = o.rotation;
        const SDL_FPoint at = toScreen(o.x, o.y, context);
        r.objectScreenX = at.x;
        r.objectScreenY = at.y;
        r.objectTransformValid = true;
        SDL_FPoint label = at;
        const uint32_t colour = shapeColourOf(o);
        const ParticleEmitter* emitter = nullptr;
        SDL_FPoint point{0.0f, 0.0f};
        if ((shapes || names) && o.type == "ZovParticle" && emitterPoint(o, context, emitter, point)) {
            label = toScreen(point.x, point.y, context);
            if (shapes) drawEmitterShapeOverlay(*emitter, point.x, point.y, context, colour);
        } else if (shapes) {
            drawObjectShapeOverlay(*object, context, colour);
        }
        if (bounds) {
            const SDL_FPoint from = toScreen(o.shape.aabb.minX, o.shape.aabb.minY, context);
            const SDL_FPoint to = toScreen(o.shape.aabb.maxX, o.shape.aabb.maxY, context);
            gfx.rect(from.x, from.y, to.x, to.y, s.overlayColors[0], context.targetId);
        }
        if (names) drawObjectNameLabel(*object, context, label.x, label.y);
    }
    r.currentObject = nullptr;
    r.objectTransformValid = false;
}

}  // namespace Kestrova
