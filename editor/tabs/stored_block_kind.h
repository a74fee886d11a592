#pragma once
// What the user calls a stored block, by what it holds: the kind word a row or a question puts
// before its name.
#include <Kestrova/Archive.h>

// The kind of the block at index entry `index` of `archive` (deleted or not): "map", "tile set"
// or "template" for an XML block whose root element makes it one, "XML" for any other XML block
// (one that does not parse too); "image", "sprite", "cursor", "tile", "font", "panel", "widget",
// "effect", "sound", "video" or "file" for the blocks of those tabs; the block's type tag for any
// other type; empty when the entry cannot be read.
Kestrova::string storedBlockKind(Kestrova::Archive& archive, unsigned index);
