/*
 * Times a wait from construction and, through the callback it hands out, redraws a progress note
 * at a limited rate.
 */
#include "shell/guard_working_note.h"

#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>

#include <string>

using namespace Kestrova;

GuardWorkingNote::GuardWorkingNote() : note("StoredMapsWorking"), start(Main::instance().timer().getTicksNow()) {}

StoredMapsProgress GuardWorkingNote::progress() {
    // The callback holds this object's address, so it must not be called after the object is gone.
    return [this](size_t maps, size_t toLoad) { loaded(maps, toLoad); };
}

void GuardWorkingNote::loaded(size_t maps, size_t toLoad) {
    const uint64_t now = Main::instance().timer().getTicksNow();
    // Nothing shows at 499 ms; a note drawn at 620 ms stays until a call at 720 ms or later.
    if (now - start < kShownAfterMs || (shown && now - lastDrawn < kRedrawMs)) return;
    const string text = "Trying the maps that use it: " + string(std::to_string(maps).c_str()) + " of " +
                        std::to_string(toLoad).c_str() + " loaded";
    // The tab that asked waits for the answer: its per-frame work is not run meanwhile.
    note.show(text, true);
    lastDrawn = Main::instance().timer().getTicksNow();
    shown = true;
}
