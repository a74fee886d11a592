#pragma once
// Whether a stored XML document names a given picture block of its own archive: the image
// sources of a map, tile set or object template (tile set sheets, collection tiles, image
// layers), and the icon image and background sprites of a setup layout.
#include <Kestrova/Memory.h>

namespace Kestrova {

// True when the document in `text` (`size` bytes, as a ZOV_XML block of the archive at
// `archivePath` holds it) names the block `pictureName` of that archive: a ZOV_SPRITE block when
// `sprite` is true, else a ZOV_IMAGE block. Plain references name blocks of the same archive; a
// kdc:// address counts when it names that archive's file. A document that cannot be parsed, or
// whose root is none of those kinds, names nothing.
bool documentNamesPicture(const char* text, size_t size, const string& archivePath, const string& pictureName,
                          bool sprite);

}  // namespace Kestrova
