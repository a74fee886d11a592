/*
 * Sets up the tool object: it allocates its state, seeds the three random streams from the clock
 * and hooks into the main loop. The registered functions pass events and logic steps on to the
 * timed boxes and widget events to the waiting modal boxes. The state must exist before the
 * seeding, which writes into it.
 */
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "core/framework/report.h"
#include "core/main/loop_listeners.h"
#include "core/tool/tool_pimpl.h"

#include <SDL3/SDL_timer.h>

namespace Kestrova {

namespace {

// The listeners are plain functions without an object, so the boxes are reached through Main's
// tool on every call.
TimedBoxDismissal& timedBoxes() { return partOf<Tool::PIMPL>(Main::instance().tool()).timedBoxes; }
void followEventForTimedBoxes(const SDL_Event& event) { timedBoxes().noticeEvent(event); }
void followStepForTimedBoxes(float) { timedBoxes().noticeStep(); }

}  // namespace

Tool::Tool() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for Tool allocation.");
    randSeedMWC(static_cast<unsigned>(SDL_GetTicks()));
    randSeedWELL(static_cast<unsigned>(SDL_GetTicks()), nullptr);
    // The object's address tells apart two kits started in the same millisecond.
    randSeedPCG(SDL_GetTicks(), reinterpret_cast<uintptr_t>(this), nullptr, nullptr);
    passedEventListeners().add(followEventForTimedBoxes);
    loopStepListeners().add(followStepForTimedBoxes);
    widgetEventListeners().add(hearWaitingBoxes);
}

Tool::~Tool() {
    // Mirrors the constructor: each listener added there is taken out here.
    passedEventListeners().remove(followEventForTimedBoxes);
    loopStepListeners().remove(followStepForTimedBoxes);
    widgetEventListeners().remove(hearWaitingBoxes);
}

bool Tool::info(int) {
    ReportScope report("\n[Tool Module] Info:\n");
    if (report) report->msg(LL_INFO, "- Nothing to display\n");
    return true;
}

}  // namespace Kestrova
