/*
 * Builds a sprite's animation table from stored records or from the pixels of a sheet. Both ways
 * go through makeTable, which turns a refused allocation into null, so callers test one pointer
 * and own the table they get.
 */
#include "graphics/sprite/animation_table.h"

namespace Kestrova {

namespace {

template <class Fill>
AnimationTable* makeTable(Fill&& fill) noexcept {
    AnimationTable* table = new (std::nothrow) AnimationTable;
    if (!table) return nullptr;
    // The vector throws when memory runs out, and an exception leaving this noexcept function
    // would end the program.
    try {
        fill(table->records);
    } catch (const std::bad_alloc&) {
        delete table;
        return nullptr;
    }
    return table;
}

}  // namespace

AnimationTable* AnimationTable::fromStored(const uint8_t* stored, size_t count) noexcept {
    return makeTable([&](vector<AnimationRecord>& out) {
        out.reserve(count);
        for (size_t i = 0; i < count; ++i) out.push_back(AnimationRecord::fromBytes(stored + i * AnimationRecord::SIZE));
    });
}

AnimationTable* AnimationTable::laidOut(SDL_Surface* sheet, const SheetGrid& grid,
                                        const AnimationTable* previous) noexcept {
    return makeTable([&](vector<AnimationRecord>& out) {
        measureSheet(sheet, grid, out);
        if (!previous) return;
        // Rows are matched by index; going from 3 rows to 5 leaves the last 2 with default
        // settings.
        for (size_t i = 0; i < out.size() && i < previous->records.size(); ++i) {
            AnimationRecord kept = previous->records[i];
            kept.keepLayoutOf(out[i]);
            out[i] = kept;
        }
    });
}

}  // namespace Kestrova
