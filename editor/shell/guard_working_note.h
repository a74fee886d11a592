#pragma once
// What the window shows while the guard loads the stored maps that need a block: nothing for a
// short answer; once the answer has taken half a second, a note that says how many of the maps
// are loaded, drawn again at most every tenth of a second, and gone with the answer.
#include <cstdint>

#include "scene/stored_map_trial.h"
#include "shell/working_note.h"

class GuardWorkingNote {
public:
    // The answer's time counts from here.
    GuardWorkingNote();
    GuardWorkingNote(const GuardWorkingNote&) = delete;
    GuardWorkingNote& operator=(const GuardWorkingNote&) = delete;

    // What the judgement of the maps calls after each map it loads.
    Kestrova::StoredMapsProgress progress();

    static constexpr uint64_t kShownAfterMs = 500;
    static constexpr uint64_t kRedrawMs = 100;

private:
    void loaded(size_t maps, size_t toLoad);

    WorkingNote note;
    uint64_t start = 0;
    uint64_t lastDrawn = 0;
    bool shown = false;
};
