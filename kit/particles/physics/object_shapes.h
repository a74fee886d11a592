#pragma once
// What the object tests share about shapes attached to scene objects.
#include <Kestrova/Physics.h>
#include <Kestrova/SceneObject.h>

namespace Kestrova {

// The shape's local box: its own, or the box of its points when that is inverted on an
// axis, or (0, 0, 0, 0) when neither exists.
Physics::AABB shapeLocalBox(const SceneShapeData& shape);
// The transform of the object's position, height, own shape kind and rotation.
ShapeTransform objectShapeTransform(const SceneObject& object);

}  // namespace Kestrova
