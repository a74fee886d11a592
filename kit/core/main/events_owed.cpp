// The events owed to the game, kept by the update loop.
#include "core/main/events_owed.h"

#include "core/main/main_pimpl.h"

namespace Kestrova {

void oweToGame(const SDL_Event& event) { partOf<Main::PIMPL>(Main::instance()).loop.owed.push_back(event); }

}  // namespace Kestrova
