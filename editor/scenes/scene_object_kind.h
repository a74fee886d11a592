#pragma once
// The kind of a scene object, told from its class byte for byte: lights, particle effects,
// portals, occluders, and every other class (the empty one included) a plain object.
#include <Kestrova/Base.h>

#include "scenes/ctrl_scenes.h"

inline int sceneObjectKind(const Kestrova::string& objectClass) {
    if (objectClass == "ZovLight") return CtrlScenes::KIND_LIGHTS;
    if (objectClass == "ZovParticle") return CtrlScenes::KIND_EFFECTS;
    if (objectClass == "ZovPortal") return CtrlScenes::KIND_PORTALS;
    if (objectClass == "ZovOccluder") return CtrlScenes::KIND_OCCLUDERS;
    return CtrlScenes::KIND_OBJECTS;
}

// The shape colour an object of the kind shows without a zovscn_shape_color of its own.
inline const char* defaultShapeColour(int kind) {
    switch (kind) {
    case CtrlScenes::KIND_LIGHTS: return "#FFD740FF";
    case CtrlScenes::KIND_EFFECTS: return "#00E5FFFF";
    case CtrlScenes::KIND_PORTALS: return "#E040FBFF";
    case CtrlScenes::KIND_OCCLUDERS: return "#FF5252FF";
    default: return "#808080FF";
    }
}

// The dialog's title while an object of the kind is edited.
inline const char* editTitle(int kind) {
    switch (kind) {
    case CtrlScenes::KIND_LIGHTS: return "Edit light";
    case CtrlScenes::KIND_EFFECTS: return "Edit particle effect";
    case CtrlScenes::KIND_PORTALS: return "Edit portal";
    case CtrlScenes::KIND_OCCLUDERS: return "Edit occluder";
    default: return "Edit object";
    }
}
