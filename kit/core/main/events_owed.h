#pragma once
// What the kit owes the game, and what it keeps from it, once a modal box that ran the loop is
// gone. Owed: events met while the box ran that end something the game began (the release of a
// key or pointer button it saw pressed); the next calls of Main::update hand them out as they
// are, before anything else (the GUI saw them already).
// Kept: a key pressed while the box ran was the box's, so its repeats and its release after the
// box reach the game as KEC_NOTHING, as those of a key a field took.
#include <SDL3/SDL_events.h>

namespace Kestrova {

void oweToGame(const SDL_Event& event);
void keepFromGame(const SDL_KeyboardEvent& press);

}  // namespace Kestrova
