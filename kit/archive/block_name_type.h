#pragma once
// Filling a block descriptor with the name and type tag every manager looks its blocks up by.
#include <Kestrova/Archive.h>

namespace Kestrova {

// The name is cut to 63 characters and the type to 15; a null type leaves the tag empty.
void setBlockNameType(Archive::Block& block, const string& name, const char* type);

}  // namespace Kestrova
