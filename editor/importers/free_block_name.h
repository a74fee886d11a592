#pragma once
// Names for blocks that must not replace a block already in the archive.
#include <Kestrova/Archive.h>

namespace EditorZov {

// A name under which `archive` holds no active block of `type`: `name` itself, else the first
// free of name + "_2", name + "_3", ... (the name cut so that it fits). Empty when none is free.
Kestrova::string freeBlockName(Kestrova::Archive& archive, const Kestrova::string& name, const char* type);

}  // namespace EditorZov
