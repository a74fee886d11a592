#pragma once
// What particles see of an object layer they collide with: the physics collision set made
// from its objects that block particles.
namespace Kestrova {

class SceneLayerObject;

// The set's id, compiled again first when the layer's objects changed since; 0 when no
// object of the layer blocks particles or the layer is closing.
int particleCollisionSetOf(SceneLayerObject& layer);

}  // namespace Kestrova
