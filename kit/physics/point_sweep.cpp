// A moving point against every collider of a set, through the set's grid.
#include <algorithm>
#include <cmath>

#include "physics/collision_grid.h"
#include "physics/physics_pimpl.h"
#include "physics/sweep_scratch.h"

namespace Kestrova {

namespace {

// Finds the nearest collider that a moving point hits, testing those in the grid cells under the
// motion's box plus the oversize ones. The Visitor tests each candidate and keeps the nearest hit.
// Since one collider can sit in several cells, per-thread stamps indexed by slot mark those
// already seen. The scratch must be adopted and given its next stamp before the Visitor is built,
// because the Visitor copies the stamp value.
struct Motion {
    float x, y, dx, dy;
    Physics::AABB box;  // the whole motion, for the cheap rejection
};

struct Nearest {
    // Beyond the largest valid fraction, 1, so the first hit always replaces it and a miss fails
    // the final check.
    float t = 2.0f;
    float nx = 0.0f, ny = 0.0f;
    int colliderId = 0;
};

// Each collider once per query, however many of the query's cells hold it; an equal t
// keeps the collider met first.
class Visitor {
public:
    Visitor(const Motion& motion, vector<uint32_t>& stamps, uint32_t stamp, int slots)
        : motion(motion), stamps(stamps), stamp(stamp), slots(slots) {}

    void visit(const Physics::Collider* collider) {
        const size_t slot = size_t(collider->slot);
        // Grows to the set's slot count at once rather than slot by slot. New entries are 0, so a
        // query's stamp must not be 0 or they would look visited.
        if (slot >= stamps.size()) stamps.resize(std::max(size_t(slots), slot + 1), 0u);
        if (stamps[slot] == stamp) return;
        // Stamped before the box test, so a collider rejected there is not tested again from
        // another cell.
        stamps[slot] = stamp;
        const Physics::AABB& b = collider->bounds;
        const Physics::AABB& q = motion.box;
        if (b.minX > q.maxX || q.minX > b.maxX || b.minY > q.maxY || q.minY > b.maxY) return;
        float t = 0.0f, nx = 0.0f, ny = 0.0f;
        if (collider->rayCast(motion.x, motion.y, motion.dx, motion.dy, &t, &nx, &ny) && t < nearest.t)
            nearest = {t, nx, ny, collider->id};
    }
    void visitAll(const ColliderList& list) {
        for (const Physics::Collider* collider : list) visit(collider);
    }

    Nearest nearest;

private:
    const Motion& motion;
    vector<uint32_t>& stamps;
    const uint32_t stamp;
    const int slots;
};

}  // namespace

bool Physics::sweepPointOnCollisionSet(int setId, float x, float y, float dx, float dy, PhysicsSweepHit* hit) const {
    const PIMPL& module = partOf<PIMPL>(*this);
    const CollisionSet* set = module.find(setId);
    if (!set || !hit || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(dx) || !std::isfinite(dy) ||
        (dx == 0.0f && dy == 0.0f))
        return false;
    const float ex = x + dx, ey = y + dy;
    // Finite inputs can still overflow when added: 3e38 + 1e38 is infinite as a float.
    if (!std::isfinite(ex) || !std::isfinite(ey)) return false;
    const Motion motion{x, y, dx, dy, {std::min(x, ex), std::min(y, ey), std::max(x, ex), std::max(y, ey)}};

    SweepScratch& scratch = threadSweepScratch();
    if (scratch.ownerGeneration != module.generation) scratch.adopt(module.generation);
    scratch.nextStamp();
    Visitor visitor(motion, scratch.stampsOf(setId, set->slotCounter), scratch.stamp, set->slotCounter);

    GridCells cells{};
    if (gridCellsOfBox(motion.box, &cells)) {
        // 64-bit counters can step past a last cell equal to the largest int without overflowing.
        for (int64_t row = cells.row0; row <= cells.row1; ++row)
            for (int64_t column = cells.column0; column <= cells.column1; ++column)
                if (const ColliderList* list = scratch.cell(setId, *set, gridCellKey(int(column), int(row))))
                    visitor.visitAll(*list);
        // These colliders sit in no cell, so the loop above cannot reach them.
        visitor.visitAll(set->oversize);
    } else {
        // With no cell range for the box, the set's whole list is tested instead.
        visitor.visitAll(set->colliders);
    }

    const Nearest& nearest = visitor.nearest;
    if (!(nearest.t <= 1.0f)) return false;
    *hit = {setId, nearest.colliderId, x + nearest.t * dx, y + nearest.t * dy, nearest.nx, nearest.ny, nearest.t};
    return true;
}

}  // namespace Kestrova
