#pragma once
// Each thread's working memory for point sweeps against collision sets: which colliders the
// current query has already looked at, and the last grid cell it looked up.
#include <cstdint>

#include "physics/physics_pimpl.h"

namespace Kestrova {

struct SweepScratch {
    // Forgets everything learnt for another module.
    void adopt(uint64_t moduleGeneration);
    // Starts a query: a new stamp, every stamp cleared when the counter wraps.
    void nextStamp();
    // The set's stamps, indexed by collider slot, covering at least `slots` slots.
    vector<uint32_t>& stampsOf(int setId, int slots);
    // The colliders of a cell of the set, through the one-cell cache; null for an empty cell.
    const ColliderList* cell(int setId, const Physics::CollisionSet& set, uint64_t key);

    uint64_t ownerGeneration = 0;  // the module last used; 0 for none
    uint32_t stamp = 0;
    vector<vector<uint32_t>> stampsBySetId;
    int cachedSetId = 0;
    uint64_t cachedRevision = 0;
    uint64_t cachedCellKey = 0;
    const ColliderList* cachedCell = nullptr;
    bool cacheValid = false;
};

// The calling thread's scratch, made empty on its first use and freed when the thread ends.
SweepScratch& threadSweepScratch();
// Gives the calling thread's memory back at once.
void releaseThreadSweepScratch();

}  // namespace Kestrova
