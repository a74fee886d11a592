#pragma once
// What the kit owes the game, and what it keeps from it, once a loop the kit ran in the game's
// stead (a modal box, a fade, the intro) is done. Owed: events met while that loop ran that end
// something the game began (the release of a key or pointer button it saw pressed); the next
// calls of Main::update hand them out as they are, before anything else (the GUI saw them
// already). Kept: a key or pointer button pressed while that loop ran was the kit's, so its
// repeats and its release after the loop reach the game as KEC_NOTHING, as those of a key a
// field took.
#include <Kestrova/Memory.h>
#include <SDL3/SDL_events.h>

namespace Kestrova {

// Follows the pairs of the events a loop the kit runs in the game's stead meets: a press made
// there is kept from the game up to its release (a key's repeat is no new press), and the
// release of a press the game saw is owed to it once the loop is done.
class PairsAcrossKitLoop {
public:
    PairsAcrossKitLoop() = default;
    PairsAcrossKitLoop(const PairsAcrossKitLoop&) = delete;
    PairsAcrossKitLoop& operator=(const PairsAcrossKitLoop&) = delete;
    // Owes the game the releases met and what was handed to owe(), in their order.
    ~PairsAcrossKitLoop();

    // Every event Main::update gave the loop, as it came.
    void follow(const SDL_Event& event);
    // An event the loop met that is the game's (a quit, a commit of a field outside the loop's
    // panel), owed in its place among the releases.
    void owe(const SDL_Event& event);

private:
    vector<SDL_Event> owed;
};

}  // namespace Kestrova
