#pragma once
// What the kit owes the game: events met while a modal box ran the loop that end something the
// game began (the release of a key or pointer button it saw pressed). The next calls of
// Main::update hand them out as they are, before anything else; the GUI saw them already.
#include <SDL3/SDL_events.h>

namespace Kestrova {

void oweToGame(const SDL_Event& event);

}  // namespace Kestrova
