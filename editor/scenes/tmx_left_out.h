#pragma once
// What of a Tiled map on disk the kit does not read, named for the user: an import that leaves
// something out must say so, not only that the map was imported.
#include <Kestrova/Base.h>

// One line per group of layers in the map at `mapPath` ("Group 'trees' with its layers
// 'pines', 'oaks' was left out: groups of layers are not read."), joined by line feeds; empty
// when it has none or cannot be read.
Kestrova::string describeLeftOutTmxContent(const Kestrova::string& mapPath);
