#pragma once
// A particle effect stored in a KDC archive (an object's zovscn_particle property) reaches a
// map only through that archive: a map written out as files cannot load it, and the kit
// refuses a stored map whose effect does not load. Exports leave such effects in the archive.
#include <Kestrova/Memory.h>

namespace Kestrova {
class Scene;
}

// Whether an object of the scene's object layers draws its particle effect from an archive.
bool holdsArchiveParticleEffects(Kestrova::Scene& scene);

// Closes every such object and gives one line for each, saying where the effect is kept as
// seen from the map's archive at `archivePath`: the particle effect "sparks" of the object
// "fire" (or "of an object without a name"), kept in this KDC; or kept in the KDC "other.kdc",
// named as the map's address names it. Application thread only.
Kestrova::vector<Kestrova::string> dropArchiveParticleEffects(Kestrova::Scene& scene, const Kestrova::string& archivePath);
