#pragma once
// The uniform grid of a collision set: 64-unit cells keyed by column and row, each listing
// the colliders whose box touches it; boxes too large for it go to the oversize list.
#include "physics/physics_pimpl.h"

namespace Kestrova {

struct GridCells {
    int column0, row0, column1, row1;  // both ends included
};

// The cells a box touches, max edges included. False when the box is not valid, a cell
// index falls outside the int range or the box covers more than 4096 cells.
bool gridCellsOfBox(const Physics::AABB& box, GridCells* cells);

inline uint64_t gridCellKey(int column, int row) { return uint64_t(uint32_t(column)) << 32 | uint32_t(row); }

// Files the collider by its bounds, row by row, into the cells or the oversize list.
void enterGrid(Physics::CollisionSet& set, Physics::Collider* collider);
// Takes it out of every cell it is in (dropping cells left empty) or out of the oversize
// list.
void leaveGrid(Physics::CollisionSet& set, Physics::Collider* collider);

}  // namespace Kestrova
