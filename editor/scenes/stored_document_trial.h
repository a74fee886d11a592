#pragma once
// A map, tile set or template stored as text (typed, or imported from a file as it is) is tried
// first as a game will read it from the archive: the text may name what the archive does not
// hold, such as a tile set by a path of the folder it was made in.
#include <Kestrova/Archive.h>

// Whether the ZOV_XML block `block` (its name, storage and bytes) may be stored into the open
// archive `archiveId`. A document whose root is a map, tile set or template is written into a
// scratch archive beside that one, with the blocks of the archive it names, and loaded from
// there as a game loads it: a map as itself, a tile set or template by a map that uses it. True
// when it loads, or when it is no such document (another root, or not well-formed XML, which
// the store says itself); otherwise false, after an error box titled `title`, which the user
// closes, that names the document, gives the kit's reason and says that nothing was written.
// Nothing of the archive is written. Application thread only.
bool mayStoreDocumentText(const Kestrova::string& title, int archiveId, const Kestrova::Archive::Block& block);
