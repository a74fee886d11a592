#pragma once
// What Save would store of an emitter, for an editor that asks whether an edit changed it.
#include <Kestrova/Particle.h>

namespace Kestrova {

// The emitter's record with the name of its image or sprite where the companion's goes: equal
// for two states of an emitter that Save stores alike. Empty when a list is too long to store.
string emitterStoredForm(const ParticleEmitter& emitter);

}  // namespace Kestrova
