#pragma once
// The kit draws a map's layers in the order its text lists them, the first at the bottom, and
// reads each layer's slot from its TMX id, by which games and objects name it. A picture or
// video added to a map goes under its objects, so that their particle effects, lights and
// markers stay in sight.
#include <Kestrova/Memory.h>

// In the stored map `name` of the archive `archiveId`, whose file is `archivePath`, lists the
// layer of slot `slot` just before the first object layer the map lists ahead of it, so that it is
// drawn under every object layer. Every layer keeps its id, the new one included: a game, an
// object or a script that names a layer by id still finds the same layer. The map is written
// again by the kit, so its text lists the layers as a game draws them; nothing else of it
// changes. 0 when the map is so stored, or needs no change; -1 when it could not be read, reordered
// or stored again (then it is as it was). Application thread only.
int listStoredLayerUnderObjectLayers(int archiveId, const Kestrova::string& archivePath, const Kestrova::string& name,
                                     int slot);
