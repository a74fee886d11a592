#pragma once
// What of a Tiled map on disk the kit does not read, named for the user: an import that leaves
// something out must say so, not only that the map was imported.
#include <Kestrova/Base.h>

namespace Kestrova {
class Scene;
class XML;
}

// One line for each layer, object, tile or tile set of the map at `mapPath`, or part of one (the
// map's own included), that the kit's reader leaves out, naming it (by its name, or its id when it has none) and why, in the form
// "Group 'trees' with its layers 'pines', 'oaks' was left out: groups of layers are not read.";
// joined by line feeds, empty when nothing is left out or the map cannot be read. `loaded` is
// the scene the kit made of the map, or null when it refused it: with a scene, only what it
// really lacks is named, and what it lacks for a reason not foreseen here is named as well.
// `heldImageOffsets` names the image layers whose pictures were placed at their offsets.
Kestrova::string describeLeftOutTmxContent(const Kestrova::string& mapPath, Kestrova::Scene* loaded,
                                           const Kestrova::vector<int>& heldImageOffsets = {});
// The same for a map document already open, its cursor on the `map` element (where it is left),
// whose references are relative to `directory`.
Kestrova::string describeLeftOutTmxDocument(Kestrova::XML& map, const Kestrova::string& directory,
                                            Kestrova::Scene* loaded,
                                            const Kestrova::vector<int>& heldImageOffsets = {});
