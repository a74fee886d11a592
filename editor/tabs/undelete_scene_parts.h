#pragma once
// The blocks a stored map, template or tile set needs beside its own document: a map loads only
// with the tile sets, templates and pictures it names, a template with its tile set, a tile set
// with its pictures. Each of them is also an item of its own, which other maps may use.
#include <Kestrova/Archive.h>

#include "tabs/undelete_item_parts.h"

// Whether the ZOV_XML block `name` is a map, template or tile set (by its extension).
bool isSceneDocument(const Kestrova::string& name);

// The blocks of the archive at `archivePath` that the document at index entry `index` (deleted
// or not) names, each once, in document order, with the document as their owner: tile sets and
// templates as ZOV_XML, pictures as ZOV_IMAGE. References to other archives or files, and
// malformed addresses, are left out (the load-back check speaks for those). Empty when the entry
// cannot be read or parsed.
Kestrova::vector<ItemPart> sceneDocumentReferences(Kestrova::Archive& archive, const Kestrova::string& archivePath,
                                                   unsigned index);

// Loads the map at index entry `index` (deleted or not) as a game loads a map block of the
// archive at `archivePath`, with whatever the archive holds active now. 0 when it loads; else the
// kit's negative code, and `reason` says why in a sentence for a box.
int loadBackStoredMap(Kestrova::Archive& archive, const Kestrova::string& archivePath, unsigned index,
                      Kestrova::string& reason);
