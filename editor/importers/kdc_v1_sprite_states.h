#pragma once
// The sprite record of the previous format kept each animation's state as a single bit in the
// high byte of its first 16-bit word; the current format keeps a state number there.
#include <cstdint>

namespace EditorZov {

// Rewrites the state words of a version-10 sprite record in place when the record's
// animation table is whole. True when any word changed.
bool migrateKDCv1SpriteStates(uint8_t* data, uint64_t size);

}  // namespace EditorZov
