#pragma once
// The colour a particle's colour keys give at a life position, as the appearance panel's ramp
// shows it (red, green and blue only).
#include <Kestrova/Base.h>
#include <Kestrova/Particle.h>

// White without keys; the first key's colour up to its position, the last key's beyond the
// last position, otherwise the channels interpolated between the neighbouring keys and
// rounded half up.
SDL_Color colourRampAt(const Kestrova::vector<Kestrova::ParticleColorKey>& keys, float t);
