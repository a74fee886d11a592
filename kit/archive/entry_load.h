#pragma once
// Reading a block by its place in the index, deleted or not: the deleted record of an item names
// the other blocks it was stored with, which must come back with it.
#include <Kestrova/Archive.h>

namespace Kestrova {

// Loads the data of index entry `index` into `block` (data null on entry), with its name, type,
// sizes and deleted mark, as blockLoad does for an active block; the caller frees it with
// blockFree. 0; -477 beyond the index, -412 data not freed, or the archive's code when the data
// cannot be read.
int loadEntryAt(Archive& archive, unsigned index, Archive::Block& block);

}  // namespace Kestrova
