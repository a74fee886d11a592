#pragma once
// A map is stored only when the kit can load it again: the checks every store of a map into
// the open archive runs first. Nothing of the open archive is written or read by them.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {
class Scene;
}

// 0 when `scene`, saved as a map of an archive whose file is `archivePath` (only its file name
// counts), loads back as a stored map does: it is stored, with every tile set, template and
// picture it needs, into a scratch archive of that file name in a folder of its own under the
// system's temporary folder (removed before the call returns), and loaded from there.
// Otherwise the kit's negative code, and `reason` holds a sentence for the user's box
// (sceneLoadBackReason). Application thread only.
int checkSceneLoadsBack(Kestrova::Scene& scene, const Kestrova::string& archivePath, Kestrova::string& reason);

// Loads the map text as the kit loads a map block of the archive at `archivePath` (strictly:
// every tile set, layer and template it names must load), then drops the scene again.
// Returns 0 when it loads, else the kit's negative code and `reason` as checkSceneLoadsBack
// gives it. Application thread only.
int loadBackSceneText(const uint8_t* text, int length, const Kestrova::string& archivePath, Kestrova::string& reason);

// Why a map whose load-back ended with `code` cannot be stored, in a sentence for a box: the
// kit's own words for its refusal (`refusal`, SceneMgr::getLoadError) when it gave some.
Kestrova::string sceneLoadBackReason(int code, const Kestrova::string& refusal);
