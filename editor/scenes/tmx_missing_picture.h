#pragma once
// Which file a Tiled map on disk needs for its tile sets but lacks: the kit would load such a
// map without the tile set, and the stored copy would not load at all.
#include <Kestrova/Base.h>

// The first tile set file or tile set picture that the map at `mapPath` names and that is not
// on disk, written as the map or its tile set names it; empty when all are there or the map
// cannot be read (the kit's reader then says why). References into archives are not looked at.
Kestrova::string findMissingTileSetFile(const Kestrova::string& mapPath);
