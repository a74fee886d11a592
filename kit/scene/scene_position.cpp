/*
 * Moves layers to requested positions and carries each move over to the layers linked by parallax.
 * A request is checked, its anchors are turned into coordinates using the layer's extent less the
 * visible area, and each axis is then clamped and stored on its own. An axis that really changed
 * drives the other layers, which take the driver's stored position scaled by the ratio of their
 * parallax factors. A teleport flag on the layers marks jumps, and the history step consumes it,
 * so that step has to come after the moves it should cover.
 */
#include "scene/scene_access.h"
#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

constexpr float kClampTolerance = 0.5f;

bool isAnchored(uint32_t mode) {
    return mode == Position::CENTER || mode == Position::TOP || mode == Position::LEFT || mode == Position::BOTTOM ||
           mode == Position::RIGHT;
}

// Here span is the extent less the view. With an extent of 1000 and a view of 320 it is 680, so a
// value of 0 gives 340 for CENTER and 680 for RIGHT or BOTTOM. TOP and LEFT take the default,
// their origin being 0.
float resolveAxis(const Position& p, float span) {
    switch (p.anchor) {
        case Position::CENTER:
            return p.value + span / 2.0f;
        case Position::BOTTOM:
        case Position::RIGHT:
            return p.value + span;
        default:
            return p.value;
    }
}

float& axisOf(SceneVec2& v, bool xAxis) { return xAxis ? v.x : v.y; }

}  // namespace

bool Scene::PIMPL::layerExtent(SceneLayer& layer, float& width, float& height, int& error) const {
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    switch (layer.getType()) {
        case SLT_TILE:
            // Without ready tile sets the layer leaves the switch and ends in the same -2046 as an
            // unsupported type.
            if (!l.tileSetsReady) break;
            width = layer.getTotalWidth();
            height = layer.getTotalHeight();
            return true;
        case SLT_IMAGE:
            width = layer.getTotalWidth();
            height = layer.getTotalHeight();
            if (width <= 0.0f || height <= 0.0f) {
                error = -2047;
                return false;
            }
            return true;
        case SLT_OBJECT:
            width = layer.getTotalWidth();
            height = layer.getTotalHeight();
            return true;
        default:
            break;
    }
    error = -2046;
    return false;
}

int Scene::PIMPL::setLayerAxis(SceneLayer& layer, bool xAxis, float value, bool& changed) {
    SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    float& stored = axisOf(l.position, xAxis);
    changed = false;
    if (value == stored) return 0;
    // Other layer types and repeating axes keep the value as asked. With an extent of 1000 and a
    // view of 320, a request of 900 becomes 680; a layer smaller than the view has an upper bound
    // of 0, not a negative one.
    if (!l.has(xAxis ? SLF_REPEAT_X : SLF_REPEAT_Y) && layer.getType() == SLT_TILE) {
        const float extent = xAxis ? layer.getTotalWidth() : layer.getTotalHeight();
        const SDL_Rect area = visibleArea();
        const float view = static_cast<float>(xAxis ? area.w : area.h);
        value = value < 0.0f ? 0.0f : std::min(value, std::max(0.0f, extent - view));
        // Pushing a layer that already stands at its edge clamps back to the stored value, which
        // counts as no change and starts no cascade.
        if (value == stored) return 0;
    }
    stored = value;
    changed = true;
    return 1;
}

void Scene::PIMPL::cascadeLinkedLayers(int driverIndex, bool xAxis, bool teleport) {
    SceneLayer::PIMPL& driver = SceneAccess::layer(*layers[size_t(driverIndex)]);
    const float r = xAxis ? driver.parallaxX : driver.parallaxY;
    if (r == 0.0f) return;
    // Read after the driver's own clamp, so followers track where it stands, not where it was
    // asked to go.
    const float p = axisOf(driver.position, xAxis);
    if (teleport) driver.teleport = true;
    const char* axisName = xAxis ? "X" : "Y";
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        SceneLayer* layer = layers[size_t(i)];
        if (!layer || i == driverIndex) continue;
        SceneLayer::PIMPL& follower = SceneAccess::layer(*layer);
        const float f = xAxis ? follower.parallaxX : follower.parallaxY;
        // Without the test for 0, a layer with no parallax on this axis would be pulled to
        // position 0.
        if (follower.has(SLF_PAUSED) || follower.camera.mode != SCM_MANUAL || f == 0.0f) continue;
        // A driver at 100 with factor 1 puts a follower of factor 0.5 at 50. Followers are set
        // through setLayerAxis, which does not cascade, so the chain ends after one step.
        const float v = p / r * f;
        bool changed = false;
        setLayerAxis(*layer, xAxis, v, changed);
        if (!changed) continue;
        cascadeSet.insert(i);
        const float u = axisOf(follower.position, xAxis);
        if (!follower.has(xAxis ? SLF_REPEAT_X : SLF_REPEAT_Y) && std::fabs(u - v) > kClampTolerance) {
            // One key per driver, follower and axis, so each combination warns once: driver in the
            // high half, follower doubled, axis in the lowest bit. Follower index 2 on X gives a
            // low half of 5, on Y 4.
            const uint64_t key = (uint64_t(uint32_t(driverIndex)) << 32) | (uint64_t(uint32_t(i)) * 2u) | (xAxis ? 1u : 0u);
            if (warnedClamps.insert(key).second) {
                sceneLog(LL_WARNING,
                         "[Scene] Warning: linked layer clamp on axis %s. Driver '%s'(ID %d) requested follower "
                         "'%s'(ID %d)=%.2f but was clamped to %.2f. Check layer sizes/repeat flags/camera authority.\n",
                         axisName, driver.name.c_str(), driverIndex + 1, follower.name.c_str(), i + 1, double(v),
                         double(u));
            }
        }
        sceneLog(LL_TRACE, "[Scene] Trace: layer '%s' with ID '%d' changed %s position to '%.2f' value(Cascade)\n",
                 follower.name.c_str(), i + 1, axisName, double(v));
        if (teleport) follower.teleport = true;
    }
}

int Scene::PIMPL::setLayerPositionImpl(int id, const Position& x, const Position& y, bool resetMode,
                                       const char* origin) {
    // NaN would pass through the comparisons of the clamp and be stored, so it is refused before
    // anything changes.
    if (!std::isfinite(x.value) || !std::isfinite(y.value)) return -511;
    if (!origin || !*origin) origin = "Request";
    if (id < 1 || id > static_cast<int>(layers.size())) return -1791;
    SceneLayer* layer = layers[size_t(id - 1)];
    if (!layer) return -1790;
    SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
    if (l.has(SLF_PAUSED)) return 0;
    float width = 0.0f, height = 0.0f;
    int error = 0;
    if (!layerExtent(*layer, width, height, error)) return error;
    bool anyChanged = false;
    const SDL_Rect area = visibleArea();
    const struct {
        const Position& wanted;
        bool xAxis;
        float span;
        const char* format;
    } axes[] = {
        {x, true, width - static_cast<float>(area.w),
         "[Scene] Trace: layer '%s' with ID '%d' changed X position to '%.2f' value(%s)\n"},
        {y, false, height - static_cast<float>(area.h),
         "[Scene] Trace: layer '%s' with ID '%d' changed Y position to '%.2f' value(%s)\n"},
    };
    for (const auto& axis : axes) {
        if (axis.wanted.anchor == kScenePositionKeep) continue;
        const float value = resolveAxis(axis.wanted, axis.span);
        // A teleport still pending on the layer is handed on too, so its followers jump with it.
        const bool teleport = isAnchored(axis.wanted.anchor) || l.teleport;
        bool changed = false;
        setLayerAxis(*layer, axis.xAxis, value, changed);
        if (!changed) continue;
        anyChanged = true;
        sceneLog(LL_TRACE, axis.format, l.name.c_str(), id, double(value), origin);
        cascadeLinkedLayers(id - 1, axis.xAxis, teleport);
    }
    if (!anyChanged) return 0;
    if (resetMode) l.camera.mode = SCM_MANUAL;
    return 1;
}

void Scene::PIMPL::advanceHistory(SceneLayer::PIMPL& l) {
    if (l.has(SLF_PAUSED)) {
        l.resetHistory();
    } else if (l.teleport) {
        // After a jump all three positions are equal, leaving no trace of the distance covered.
        // Otherwise older must take previous before previous is overwritten, or one step of
        // history would be lost.
        l.previous = l.older = l.position;
        l.teleport = false;
    } else {
        l.older = l.previous;
        l.previous = l.position;
    }
}

int Scene::setLayerPosition(int id, const Position& x, const Position& y, bool* moved) {
    if (moved) *moved = false;
    const int result = scenePart(*this).setLayerPositionImpl(id, x, y, true, "Request");
    if (moved) *moved = result > 0;
    return result;
}

int Scene::getLayerPosition(int id, float* x, float* y) {
    PIMPL& s = scenePart(*this);
    if (id < 1 || id > static_cast<int>(s.layers.size())) return -1791;
    SceneLayer* layer = s.layers[size_t(id - 1)];
    if (!layer) return -1790;
    if (x) *x = SceneAccess::layer(*layer).position.x;
    if (y) *y = SceneAccess::layer(*layer).position.y;
    return 0;
}

}  // namespace Kestrova
