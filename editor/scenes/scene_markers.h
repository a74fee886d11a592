#pragma once
// What the Scenes tab's preview marks on an object: the point it is picked and dragged by
// (its anchor) and the colour of the cross over a plain, portal or occluder object.
#include <cstdint>

namespace Kestrova {
class SceneObject;
}

// The object's own position; always true.
bool objectAnchor(const Kestrova::SceneObject& object, float* x, float* y);
// The position of the particle emitter the object drives; false when it drives none.
bool particleAnchor(const Kestrova::SceneObject& object, float* x, float* y);
// The object's "zovscn_shape_color" (#RRGGBBAA) packed as 0xRRGGBBAA, with its class's
// default when the property is missing (occluders red, portals purple, others grey), and
// mid grey when the text does not read as a colour.
uint32_t shapeMarkerColour(const Kestrova::SceneObject& object);
