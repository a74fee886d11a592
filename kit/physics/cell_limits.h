#pragma once
// How many cells one collider, query or tile pass may cover.
#include <cstdint>

namespace Kestrova {

inline constexpr int64_t kMaxCellsCovered = 4096;

// The columns column0..column1 and rows row0..row1 (either end first) make at most 4096
// cells: at most 4096 columns and at most 4096 / columns rows.
inline bool cellRangeWithinLimit(int64_t column0, int64_t column1, int64_t row0, int64_t row1) {
    const int64_t columns = (column1 > column0 ? column1 - column0 : column0 - column1) + 1;
    const int64_t rows = (row1 > row0 ? row1 - row0 : row0 - row1) + 1;
    // rows <= floor(4096 / columns) is rows * columns <= 4096 for whole numbers, without a
    // division on every query.
    return columns <= kMaxCellsCovered && rows * columns <= kMaxCellsCovered;
}

}  // namespace Kestrova
