#pragma once
// The kit draws a map's layers in the order its text lists them, the first at the bottom, and
// reads each layer's slot from its TMX id. A picture or video added to a map goes under its
// objects, so that their particle effects, lights and markers stay in sight.
#include <Kestrova/Memory.h>

// In the stored map `name` of the archive `archiveId`, whose file is `archivePath`, gives the
// layer of slot `slot` the slot of the first object layer before it; that object layer and
// every layer after it up to `slot` move up one slot, keeping their order, and the layer is
// listed just before that object layer. The map is written again by the kit, so its text lists
// the layers in their new order, as a game draws and the tab shows them; nothing else of it
// changes. The slot the layer has afterwards: `slot`
// itself when no object layer lies before it, and -1 when the map could not be read, reordered
// or stored again (then it is as it was). Application thread only.
int moveStoredLayerUnderObjectLayers(int archiveId, const Kestrova::string& archivePath, const Kestrova::string& name,
                                     int slot);
