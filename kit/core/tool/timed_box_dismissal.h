#pragma once
// A timed box the player pressed goes once that press is over: the game is handed the press and
// its release while the box is still shown, so a game that asks whether the pointer lies on a
// shown panel finds the box for both halves of the pair, and the release falls on nothing under it.
#include <SDL3/SDL_events.h>

#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova {

class TimedBoxDismissal {
public:
    // The box `panelId` goes (closed, or hidden when `close` is false) after the press now
    // handled, or at once when no pointer button is held.
    void dismissAfterPress(int panelId, bool close);
    // Told of every event the loop passes on, before the GUI sees it, and of every logic step:
    // the boxes whose press ended with an earlier event go.
    void noticeEvent(const SDL_Event& event);
    void noticeStep();

private:
    void endDismissed();

    struct Dismissed {
        int panelId;
        bool close;
    };
    vector<Dismissed> dismissed;
    // The pointer's buttons held, as the events handed out tell.
    uint32_t buttonsHeld = 0;
};

}  // namespace Kestrova
