#include <Kestrova/Particle.h>

namespace Kestrova {

ParticleEmitter::~ParticleEmitter() = default;

}  // namespace Kestrova
