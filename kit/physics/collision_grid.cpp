// Filing colliders in the grid cells of their set.
#include "physics/collision_grid.h"

#include <algorithm>
#include <cmath>

#include "physics/cell_limits.h"

namespace Kestrova {

namespace {

// 0.015625 is 1/64. Floor, unlike a cast, keeps negative coordinates apart from positive ones: 130
// falls in cell 2 and -1 in cell -1.
double cellOf(float coordinate) { return std::floor(double(coordinate) * 0.015625); }

void eraseFrom(ColliderList& list, Physics::Collider* collider) {
    const auto at = std::find(list.begin(), list.end(), collider);
    if (at != list.end()) list.erase(at);
}

}  // namespace

bool gridCellsOfBox(const Physics::AABB& box, GridCells* cells) {
    if (!Physics::isValidAABB(box)) return false;
    // The max edge counts, so a box from 0 to 64 covers columns 0 and 1.
    const double column0 = cellOf(box.minX), column1 = cellOf(box.maxX);
    const double row0 = cellOf(box.minY), row1 = cellOf(box.maxY);
    // Checked while still in double, because converting a value the integer type cannot hold is
    // undefined. Column and row 0 are the lower ends, so one comparison per end is enough.
    if (column0 < -2147483648.0 || row0 < -2147483648.0 || column1 > 2147483647.0 || row1 > 2147483647.0)
        return false;
    if (!cellRangeWithinLimit(int64_t(column0), int64_t(column1), int64_t(row0), int64_t(row1))) return false;
    *cells = {int(column0), int(row0), int(column1), int(row1)};
    return true;
}

void enterGrid(Physics::CollisionSet& set, Physics::Collider* collider) {
    GridCells range{};
    if (gridCellsOfBox(collider->bounds, &range)) {
        // The counters are 64-bit because the last row or column may be the largest int, which an
        // int counter could not step past.
        for (int64_t row = range.row0; row <= range.row1; ++row)
            for (int64_t column = range.column0; column <= range.column1; ++column) {
                const uint64_t key = gridCellKey(int(column), int(row));
                set.cells[key].push_back(collider);
                collider->cellKeys.push_back(key);
            }
    } else {
        // `cellKeys` stays empty here, and leaveGrid takes that as the sign to look in the
        // oversize list.
        set.oversize.push_back(collider);
    }
    ++set.revision;
}

void leaveGrid(Physics::CollisionSet& set, Physics::Collider* collider) {
    if (collider->cellKeys.empty()) {
        eraseFrom(set.oversize, collider);
    } else {
        for (const uint64_t key : collider->cellKeys) {
            const auto cell = set.cells.find(key);
            if (cell == set.cells.end()) continue;
            eraseFrom(cell->second, collider);
            if (cell->second.empty()) set.cells.erase(cell);
        }
    }
    // Both filing and removal raise the revision, so a move raises it twice.
    ++set.revision;
}

}  // namespace Kestrova
