#include <Kestrova/Physics.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl.h"
#include "core/framework/report.h"

namespace Kestrova {

// Collision sets arrive with the physics helpers; until then none is open.
class Physics::PIMPL : public PIMPL_B {};

Physics::Physics() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for Physics allocation.");
}

Physics::~Physics() = default;

bool Physics::info(int) {
    ReportScope report("\n[Physics Module] Info:\n");
    if (!report) return true;
    report->msg(LL_INFO, "Mode: stateless helpers (fixed-step friendly)\n");
    report->msg(LL_INFO, "Collision sets: %u\n", 0u);
    return true;
}

}  // namespace Kestrova
