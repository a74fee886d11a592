// Per-thread working memory of point sweeps, so that queries on many threads share nothing
// they write.
#include "physics/sweep_scratch.h"

#include <algorithm>

namespace Kestrova {

// Swapping with an empty temporary frees the stamp memory, where clear() would keep the capacity;
// releaseThreadSweepScratch relies on this.
void SweepScratch::adopt(uint64_t moduleGeneration) {
    ownerGeneration = moduleGeneration;
    stamp = 0;
    vector<vector<uint32_t>>().swap(stampsBySetId);
    cacheValid = false;
    cachedCell = nullptr;
}

void SweepScratch::nextStamp() {
    // Stamp 0 is kept for slots never marked, since stampsOf fills new ones with 0. After
    // 4294967295 the counter wraps to 0, so old marks are wiped and counting restarts at 1.
    if (++stamp != 0) return;
    for (vector<uint32_t>& stamps : stampsBySetId) std::fill(stamps.begin(), stamps.end(), 0u);
    stamp = 1;
}

vector<uint32_t>& SweepScratch::stampsOf(int setId, int slots) {
    if (stampsBySetId.size() <= size_t(setId)) stampsBySetId.resize(size_t(setId) + 1);
    vector<uint32_t>& stamps = stampsBySetId[size_t(setId)];
    if (stamps.size() < size_t(slots)) stamps.resize(size_t(slots), 0u);
    return stamps;
}

const ColliderList* SweepScratch::cell(int setId, const Physics::CollisionSet& set, uint64_t key) {
    // The remembered pointer leads into set.cells, so a hit also needs an unchanged revision.
    // Empty cells are remembered too, which is why cacheValid exists beside a null cachedCell.
    if (cacheValid && cachedSetId == setId && cachedRevision == set.revision && cachedCellKey == key) return cachedCell;
    const auto found = set.cells.find(key);
    cachedSetId = setId;
    cachedRevision = set.revision;
    cachedCellKey = key;
    cachedCell = found == set.cells.end() ? nullptr : &found->second;
    cacheValid = true;
    return cachedCell;
}

namespace {

SweepScratch& scratchOfThisThread() {
    thread_local SweepScratch scratch;
    return scratch;
}

}  // namespace

SweepScratch& threadSweepScratch() { return scratchOfThisThread(); }

void releaseThreadSweepScratch() { scratchOfThisThread().adopt(0); }

}  // namespace Kestrova
