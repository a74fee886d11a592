// The physics module: its collision sets' registry and its report.
#include <Kestrova/Routines.h>

#include <atomic>

#include "core/framework/report.h"
#include "physics/physics_pimpl.h"
#include "physics/sweep_scratch.h"

namespace Kestrova {

namespace {

std::atomic<uint64_t> modulesCreated{0};

}  // namespace

Physics::PIMPL::PIMPL() : generation(modulesCreated.fetch_add(1) + 1) {}

Physics::PIMPL::~PIMPL() {
    for (CollisionSet* set : sets) delete set;
}

Physics::CollisionSet* Physics::PIMPL::find(int id) const {
    if (id <= 0 || size_t(id) > sets.size()) return nullptr;
    return sets[size_t(id) - 1];
}

unsigned Physics::PIMPL::openSetCount() const {
    unsigned count = 0;
    for (const CollisionSet* set : sets) count += set != nullptr;
    return count;
}

Physics::Physics() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for Physics allocation.");
}

// The thread that closes the module (normally the one that ran the kit) gives back its
// sweep memory now rather than at its end, which may come after the memory report. The sets
// go with the private part.
Physics::~Physics() { releaseThreadSweepScratch(); }

bool Physics::info(int) {
    ReportScope report("\n[Physics Module] Info:\n");
    if (!report) return true;
    report->msg(LL_INFO, "Mode: stateless helpers (fixed-step friendly)\n");
    report->msg(LL_INFO, "Collision sets: %u\n", partOf<PIMPL>(*this).openSetCount());
    return true;
}

bool Physics::resolve(SDL_FRect&, const SDL_FRect&) { return false; }

}  // namespace Kestrova
