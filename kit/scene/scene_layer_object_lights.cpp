// What an object layer gives the scene's lighting pass each frame: a light for every visible
// "ZovLight", and shadow-casting geometry for occluders and closed portals.
#include <Kestrova/GFX.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_object_draw_order.h"
#include "scene/scene_object_pimpl.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Kestrova {

namespace {

// Builds one frame's lighting input from the live objects of a layer. FrameView fixes the frame's
// interpolation factor, origin and snapping once, so that lights and occluders land in the same
// screen space. collectLights turns properties into a GFXLight through makeLight, places it and
// drops it when its radius cannot reach the viewport. collectOccluders filters with occludes and
// hands each shape to GFX through addOccluder. Both enter the layer's operation guard first and
// then hold its lock for the whole walk.
struct FrameView {
    float t;
    bool interpolating;
    float originX, originY;
    SDL_Rect viewport;
    bool snap;

    explicit FrameView(const SceneLayerContext& c)
        : t(std::clamp(c.interpolation, 0.0f, 1.0f)), interpolating(t < 1.0f), originX(c.originX), originY(c.originY),
          viewport(c.viewport), snap(c.pixelSnap == 1) {}

    // At t = 1 the current value is returned untouched, free of rounding; otherwise from 10 to 20
    // at t = 0.25 gives 12.5.
    float lerp(float from, float to) const { return interpolating ? from + (to - from) * t : to; }
    SDL_FPoint toScreen(float x, float y) const {
        SDL_FPoint p{x - originX + float(viewport.x), y - originY + float(viewport.y)};
        // Snapping comes after the origin and viewport are applied, so the final pixel is whole: x
        // 105.7 with origin 100 and viewport x 8 gives 13.7, then 13.
        if (snap) p = {std::floor(p.x), std::floor(p.y)};
        return p;
    }
};

// The raw text, or null when absent.
const string* propertyText(const SceneObject::PIMPL& o, const char* name) {
    auto found = o.properties.find(name);
    return found == o.properties.end() ? nullptr : &found->second;
}

// Absent: `fallback`; present: false unless it is a finite number.
bool readFloat(const SceneObject::PIMPL& o, const char* name, float fallback, float& out) {
    const string* text = propertyText(o, name);
    if (!text) {
        out = fallback;
        return true;
    }
    // On false, out may not hold a usable number, so callers drop the light or put in their own
    // default.
    return Main::instance().tool().strToFloat(*text, out) && std::isfinite(out);
}

uint32_t readColour(const SceneObject::PIMPL& o, const char* name, uint32_t fallback) {
    const string* text = propertyText(o, name);
    // Only '#' followed by exactly eight hex digits is accepted; a seven-character "#FF8800"
    // yields the fallback.
    if (!text || text->size() != 9 || (*text)[0] != '#') return fallback;
    for (size_t i = 1; i < text->size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>((*text)[i]))) return fallback;
    return uint32_t(Main::instance().tool().strHexToInt(*text));
}

int animationKind(const SceneObject::PIMPL& o) {
    const string* text = propertyText(o, "zovscn_light_animation");
    const string word = text ? *text : string("none");
    Tool& tool = Main::instance().tool();
    if (tool.strCompare(word, "pulse")) return 1;
    if (tool.strCompare(word, "flicker")) return 2;
    if (tool.strCompare(word, "candle")) return 3;
    // An absent property, "none" and an unrecognised word all end here, without animation.
    return 0;
}

// Fills everything but position and direction, which collectLights adds. A bad range or intensity
// rejects the light, whereas a bad animation, colour or cone value only falls back to its default.
// On false the light may be half filled and must be discarded.
bool makeLight(const SceneObject& object, const SceneObject::PIMPL& o, const SceneLayerContext& context, GFXLight& light) {
    float value = 0.0f;
    const string* range = propertyText(o, "zovscn_light_range_px");
    // The range has no default: a light without a positive, finite radius is not made.
    if (!range || !Main::instance().tool().strToFloat(*range, value) || !std::isfinite(value) || value <= 0.0f)
        return false;
    light.radius = value;
    if (!readFloat(o, "zovscn_light_intensity", 1.0f, value)) return false;
    // The layer's alpha dims its lights: intensity 0.5 with alphaMod 51 gives 0.5 * 51 / 255 =
    // 0.1. An alphaMod of 0 therefore removes the light at the next test.
    light.intensity = std::clamp(value, 0.0f, 1.0f) * float(std::clamp(context.alphaMod, 0, 255)) / 255.0f;
    if (!(light.intensity > 0.0f)) return false;
    light.color = readColour(o, "zovscn_light_color", 0xFFFFFFFFu);
    light.castShadows = object.getPropertyBool("zovscn_light_shadows", true);
    // The id gives the same seed each frame, so nothing has to be stored between frames for it.
    light.seed = uint32_t(o.id);
    light.animation = animationKind(o);
    light.animationRate = readFloat(o, "zovscn_light_animation_rate", 1.0f, value) ? value : 1.0f;
    light.animationAmount = readFloat(o, "zovscn_light_animation_amount", 0.25f, value) ? std::clamp(value, 0.0f, 1.0f) : 0.25f;
    light.animationRadiusAmount =
        readFloat(o, "zovscn_light_animation_radius_amount", 0.0f, value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    light.secondaryColor = readColour(o, "zovscn_light_secondary_color", 0);
    // Zero, negative and unreadable angles all become the full 360 degrees.
    light.cone = readFloat(o, "zovscn_light_angle_deg", 360.0f, value) && value > 0.0f ? value : 360.0f;
    return true;
}

bool occludes(const SceneObject& object, const SceneObject::PIMPL& o) {
    const bool shape = o.type == "ZovOccluder" || (o.type == "ZovPortal" && o.portalClosed);
    // Blocking light is opt-in: without the property even a closed portal adds no geometry.
    return shape && object.getPropertyBool("zovscn_occludes_light", false);
}

// True also covers shapes that add nothing, such as empty ones; false means that GFX refused some
// geometry.
bool addOccluder(const SceneObject::PIMPL& o, const FrameView& view, GFX& gfx) {
    const float x = view.lerp(o.previousX, o.x), y = view.lerp(o.previousY, o.y);
    const float w = view.lerp(o.previousWidth, o.width), h = view.lerp(o.previousHeight, o.height);
    // Angles need their own interpolation: a plain lerp from 350 to 10 degrees would pass through
    // 180 at the halfway point.
    const float rotation = view.interpolating ? lerpAngleDeg(o.previousRotation, o.rotation, view.t) : o.rotation;
    const ShapeTransform t = makeShapeTransform(x, y, h, o.shape.kind, rotation);
    // Local points are rotated and placed in the world first and snapped last, so each corner is
    // floored on its own.
    auto screen = [&](float lx, float ly) {
        const SDL_FPoint world = shapeLocalToWorld(t, lx, ly);
        return view.toScreen(world.x, world.y);
    };
    auto polygon = [&](const vector<SDL_FPoint>& local) {
        vector<float> xs, ys;
        for (const SDL_FPoint& p : local) {
            const SDL_FPoint s = screen(p.x, p.y);
            xs.push_back(s.x);
            ys.push_back(s.y);
        }
        return gfx.addLightOccluderPolygon(xs.data(), ys.data(), int(xs.size()));
    };
    switch (o.shape.kind) {
        case SST_RECTANGLE: {
            if (w <= 0.0f || h <= 0.0f) return true;
            // Without rotation two opposite corners describe the box; a rotated one has to go out
            // as four corners.
            if (rotation == 0.0f) {
                const SDL_FPoint a = view.toScreen(x, y), b = view.toScreen(x + w, y + h);
                return gfx.addLightOccluderRect(a.x, a.y, b.x, b.y);
            }
            return polygon({{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}});
        }
        case SST_ELLIPSE: {
            // Only exact circles are passed on, as the call takes a single radius; an ellipse of
            // 30 by 20 casts no shadow.
            if (w <= 0.0f || h <= 0.0f || w != h) return true;
            const SDL_FPoint c = screen(w / 2.0f, w / 2.0f);
            return gfx.addLightOccluderCircle(c.x, c.y, w / 2.0f);
        }
        case SST_POLYGON:
            return o.shape.points.size() < 3 || polygon(o.shape.points);
        case SST_POLYLINE: {
            bool ok = true;
            const vector<SDL_FPoint>& points = o.shape.points;
            for (size_t i = 1; i < points.size(); ++i) {
                const SDL_FPoint a = screen(points[i - 1].x, points[i - 1].y), b = screen(points[i].x, points[i].y);
                // Snapping can pull two points onto one pixel, for example 3.2 and 3.9 both to 3,
                // and such a segment has no length, so it is skipped. A refused segment is
                // remembered but does not stop the rest.
                if ((a.x != b.x || a.y != b.y) && !gfx.addLightOccluderSegment(a.x, a.y, b.x, b.y)) ok = false;
            }
            return ok;
        }
        default:
            return true;
    }
}

}  // namespace

void SceneLayerObject::PIMPL::collectLights(const SceneLayerContext& context, vector<GFXLight>& out) {
    ActiveOperationGuard guard(*this);
    if (!guard.entered()) return;
    const FrameView view(context);
    // Declared after the guard, so it is destroyed first: the lock is released before the
    // operation counts as finished.
    LayerLock hold(*this);
    for (SceneObject* object : liveObjects) {
        if (!object || object->isPendingDestruction()) continue;
        const SceneObject::PIMPL& o = SceneAccess::object(*object);
        if (!o.visible || o.type != "ZovLight") continue;
        // A fresh light per object keeps values of a rejected one from leaking into the next.
        GFXLight light;
        if (!makeLight(*object, o, context, light)) continue;
        const float x = view.lerp(o.previousX, o.x), y = view.lerp(o.previousY, o.y);
        light.direction = view.interpolating ? lerpAngleDeg(o.previousRotation, o.rotation, view.t) : o.rotation;
        const SDL_FPoint p = view.toScreen(x, y);
        light.x = p.x;
        light.y = p.y;
        // The nearest viewport point to the light decides whether it matters. A light 30 left of
        // and 40 above the corner is 50 away: radius 50 keeps it, radius 49 drops it. Comparing
        // squares avoids a square root.
        const float nearX = std::clamp(p.x, float(view.viewport.x), float(view.viewport.x + view.viewport.w));
        const float nearY = std::clamp(p.y, float(view.viewport.y), float(view.viewport.y + view.viewport.h));
        const float dx = p.x - nearX, dy = p.y - nearY;
        if (dx * dx + dy * dy > light.radius * light.radius) continue;
        out.push_back(light);
    }
}

// False when the layer refuses the operation or when any occluder was refused. The walk goes on
// after a refusal, so the remaining occluders are still added.
bool SceneLayerObject::PIMPL::collectOccluders(const SceneLayerContext& context, GFX& gfx) {
    ActiveOperationGuard guard(*this);
    if (!guard.entered()) return false;
    const FrameView view(context);
    LayerLock hold(*this);
    bool ok = true;
    for (SceneObject* object : liveObjects) {
        if (!object || object->isPendingDestruction()) continue;
        const SceneObject::PIMPL& o = SceneAccess::object(*object);
        if (!o.visible || !occludes(*object, o)) continue;
        if (!addOccluder(o, view, gfx)) ok = false;
    }
    return ok;
}

}  // namespace Kestrova
