#pragma once
// A map is stored only when the kit can load it again: the checks every store of a map into
// the open archive runs first. Nothing of the open archive is written by them.
#include <Kestrova/Base.h>

#include <cstdint>
#include <functional>

namespace Kestrova {
class Scene;
}

// Whether `scene` may be stored as the map `name` of the archive at `archivePath` with
// everything it needs written beside it (as the tab's stores write a map): the kit's own trial
// of a save, which writes it into a scratch archive beside that one with every block of the
// archive it names (effects, templates, tile sets, pictures) and loads it from there; nothing
// of the archive is written. When it would not load, or another map stored there would no
// longer load with the tile sets and pictures it writes over, a box titled `title`, which the
// user closes, says that the map was not stored and why (sceneLoadBackReason), after `cause`
// (what the caller knows the map lacks) when given. Application thread only.
bool mayStoreScene(Kestrova::Scene& scene, const Kestrova::string& name, const Kestrova::string& archivePath,
                   const Kestrova::string& title, const Kestrova::string& cause = Kestrova::string());

// Loads the map text as the kit loads a map block of the archive at `archivePath` (strictly:
// every tile set, layer and template it names must load), then drops the scene again.
// Returns 0 when it loads, else the kit's negative code and `reason`, a sentence for the user's
// box (sceneLoadBackReason). Application thread only.
int loadBackSceneText(const uint8_t* text, int length, const Kestrova::string& archivePath, Kestrova::string& reason);

// Loads the map text `map` as loadBackSceneText does, from a scratch archive beside the archive at
// `archivePath` (its file named for `purpose`) that stands in for it meanwhile: `store` writes
// into it (given its id, open read-write) what the map is to find there. Nothing of the archive is
// written; the scratch archive is removed again. 0 when the map loads; else a negative code and
// `reason`, a sentence for the user's box: the kit's, naming the archive as the user knows it;
// `storeFailed` when `store` failed; or why no scratch archive could be made.
int loadBackInScratchArchive(const Kestrova::string& map, const Kestrova::string& archivePath, const char* purpose,
                             const std::function<int(int archiveId)>& store, const Kestrova::string& storeFailed,
                             Kestrova::string& reason);

// Why a map whose load-back ended with `code` cannot be stored, in a sentence for a box: the
// kit's own words for its refusal (`refusal`, SceneMgr::getLoadError) when it gave some.
Kestrova::string sceneLoadBackReason(int code, const Kestrova::string& refusal);
