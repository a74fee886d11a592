#pragma once
// What the object tests share about shapes attached to scene objects.
#include <Kestrova/Physics.h>
#include <Kestrova/SceneObject.h>

namespace Kestrova {

// The shape's local box: its own, or the box of its points when that is inverted on an
// axis, or (0, 0, 0, 0) when neither exists.
Physics::AABB shapeLocalBox(const SceneShapeData& shape);
// Grows the box to hold the point; the first point of an empty box starts it.
void includeInBox(Physics::AABB& box, bool& empty, SDL_FPoint p);
// Pads by `by` on every side, then one float step further out, so rounding never shrinks
// the box below what it must hold.
Physics::AABB paddedBox(const Physics::AABB& box, float by);
// The transform of the object's position, height, own shape kind and rotation.
ShapeTransform objectShapeTransform(const SceneObject& object);

}  // namespace Kestrova
