#pragma once
// The box around a point that an emitter's spawn shape covers, at least 3 units each way.
#include <Kestrova/Particle.h>
#include <Kestrova/Physics.h>

namespace Kestrova {

// False when the emitter has no shape.
bool particleExtentBox(const ParticleEmitter& emitter, float x, float y, Physics::AABB& out);

}  // namespace Kestrova
