#pragma once
// A BIX import writes pictures and tiles under the names its document gives them, over blocks
// of those names the archive stores. A map stored in the archive loads whole or not at all, so
// before anything is written, every stored map that needs such a block is tried with what the
// import would write; one that would no longer load refuses the whole document, as a document
// imported in part leaves the archive in a state nobody chose.
#include <Kestrova/XML.h>

#include <cstdint>

namespace EditorZov {

// True, with `refusal` a sentence for the user's box naming the document's blocks that would be
// written over and the maps that would no longer load (with the kit's reason for the first),
// when one would not; false otherwise, with `refusal` untouched. Each stored map that needs an
// image or tile the document writes is loaded from a scratch archive beside archive
// `archiveId`, holding the map with what it names and the document's images and tiles written
// there as the import writes them (`key` and `keyLength` as for the import). Nothing of the
// archive is written. The document's cursor starts and ends on its root. Application thread only.
bool bixImportBreaksStoredMaps(Kestrova::XML& document, int archiveId, const uint8_t* key, unsigned keyLength,
                               Kestrova::string& refusal);

}  // namespace EditorZov
