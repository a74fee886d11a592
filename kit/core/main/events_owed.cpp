// The events owed to the game and the keys kept from it, both kept by the update loop.
#include "core/main/events_owed.h"

#include "core/main/main_pimpl.h"

namespace Kestrova {

void oweToGame(const SDL_Event& event) { partOf<Main::PIMPL>(Main::instance()).loop.owed.push_back(event); }

void keepFromGame(const SDL_KeyboardEvent& press) { partOf<Main::PIMPL>(Main::instance()).loop.keepFromGame(press); }

}  // namespace Kestrova
