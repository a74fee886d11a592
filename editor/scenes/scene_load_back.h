#pragma once
// A map is stored only when the kit can load it again: the check every store of a map text
// into the open archive runs first.
#include <Kestrova/Main.h>

#include <cstdint>

// Loads the map text as the kit loads a map block of the archive at `archivePath` (strictly:
// every tile set, layer and template it names must load), then drops the scene again.
// Returns 0 when it loads, else the kit's negative code. Application thread only.
int loadBackSceneText(const uint8_t* text, int length, const Kestrova::string& archivePath);

// The box text for a map that did not load back: says that nothing was stored and gives the
// kit's code.
Kestrova::string sceneLoadBackFailure(int code);
