#pragma once
// The animations of a sprite, one per row of its sheet: owned by the root sprite and shared
// by its children.
#include "graphics/sprite/animation_record.h"
#include "graphics/sprite/sheet_layout.h"

#include <Kestrova/Memory.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova {

class AnimationTable : public CMemAllocator {
public:
    // Each gives null when memory is refused.
    // From `count` records as stored, 256 bytes each.
    static AnimationTable* fromStored(const uint8_t* stored, size_t count) noexcept;
    // The layout of a sheet's pixels, carrying over the settings of every row `previous`
    // (may be null) also has, all but the frame counts and ranges just measured.
    static AnimationTable* laidOut(SDL_Surface* sheet, const SheetGrid& grid, const AnimationTable* previous) noexcept;

    vector<AnimationRecord> records;
};

}  // namespace Kestrova
