#pragma once
// What Yes to replacing a stored map loses: the objects, lights and particle effects the stored
// map holds (often placed in the editor) that the map replacing it does not bring back.
#include <Kestrova/Base.h>

namespace Kestrova {
class Scene;
}  // namespace Kestrova

// A line for the replace question, beginning with a line break, naming the objects, lights
// ("ZovLight") and particle effects ("ZovParticle") of `stored` that `incoming` has not. An
// object counts as kept when `incoming` holds an object of the same id and of the same kind, as
// a Tiled map edited again keeps its objects' ids; a null `incoming` keeps nothing. Empty when
// nothing is lost. Application thread only.
Kestrova::string replacedMapLosses(Kestrova::Scene& stored, Kestrova::Scene* incoming);
