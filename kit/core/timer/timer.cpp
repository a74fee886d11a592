#include <Kestrova/Routines.h>
#include <Kestrova/Timer.h>

#include "core/framework/pimpl.h"
#include "core/framework/report.h"

namespace Kestrova {

// Measuring starts with init, which arrives with the update loop.
class Timer::PIMPL : public PIMPL_B {
public:
    bool initialised = false;
};

Timer::Timer() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for Timer allocation.");
}

Timer::~Timer() = default;

int Timer::getLFR() const { return -1; }

uint64_t Timer::getTicksNow() const { return 0; }

bool Timer::info(int) {
    ReportScope report("\n[Timer Module] Info:\n");
    if (report && !partOf<PIMPL>(*this).initialised) report->msg(LL_INFO, "- Timer is not initialized.\n");
    return true;
}

}  // namespace Kestrova
