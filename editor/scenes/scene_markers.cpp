// Anchors and cross colours of the objects in the Scenes tab's preview.
#include "scenes/scene_markers.h"

#include <Kestrova/Particle.h>
#include <Kestrova/SceneObject.h>

#include "tabs/hex_color.h"

using namespace Kestrova;

bool objectAnchor(const SceneObject& object, float* x, float* y) {
    *x = object.getX();
    *y = object.getY();
    return true;
}

// Reads the emitter rather than the object, as applyObjectEdit places an emitter at the object's
// position plus its offset. `x` and `y` stay unwritten when false is returned.
bool particleAnchor(const SceneObject& object, float* x, float* y) {
    const ParticleEmitter* emitter = object.getParticleEmitter();
    if (!emitter) return false;
    *x = emitter->getX();
    *y = emitter->getY();
    return true;
}

uint32_t shapeMarkerColour(const SceneObject& object) {
    const Kestrova::string& type = object.getType();
    const char* fallback = type == "ZovOccluder" ? "#FF5252FF" : type == "ZovPortal" ? "#E040FBFF" : "#808080FF";
    uint8_t r = 0, g = 0, b = 0, a = 0;
    if (!parseHexColorRGBA(object.getPropertyString("zovscn_shape_color", fallback), r, g, b, a))
        return 0x808080FFu;
    // Each component is widened before its shift, since 0xFF << 24 does not fit an int.
    // "#FF5252FF" becomes 0xFF5252FF.
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}
