#pragma once
// When an index entry was first written and last changed: a deleted item's other blocks are
// the ones of their names that were written before the item was deleted, wherever a later save
// put them in the index.
#include <Kestrova/Archive.h>

#include <cstdint>

namespace Kestrova {

// The stamps of index entry `index`, deleted or not: `created` when a block of that name was
// first written in that place (kept when a save replaces it), `changed` when it was last
// replaced, deleted or undeleted. 0; -477 beyond the index.
int entryStampsAt(Archive& archive, unsigned index, uint64_t& created, uint64_t& changed);

}  // namespace Kestrova
