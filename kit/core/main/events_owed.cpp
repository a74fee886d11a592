// The events owed to the game and the presses kept from it, both kept by the update loop.
#include "core/main/events_owed.h"

#include "core/main/main_pimpl.h"

namespace Kestrova {

namespace {

void oweToGame(const SDL_Event& event) { partOf<Main::PIMPL>(Main::instance()).loop.owed.push_back(event); }

void keepFromGame(const SDL_Event& press) { partOf<Main::PIMPL>(Main::instance()).loop.keepFromGame(press); }

}  // namespace

PairsAcrossKitLoop::~PairsAcrossKitLoop() {
    for (const SDL_Event& event : owed) oweToGame(event);
}

void PairsAcrossKitLoop::follow(const SDL_Event& event) {
    // A press the GUI took, and the release of one kept from the game, come out as kit events:
    // what comes out as a release ends a press the game saw.
    switch (event.type) {
        case SDL_EVENT_KEY_DOWN:
            if (!event.key.repeat) keepFromGame(event);
            break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN: keepFromGame(event); break;
        case SDL_EVENT_KEY_UP:
            // SDL names no key for some presses: their owner cannot be told, nor kept.
            if (event.key.scancode > SDL_SCANCODE_UNKNOWN && event.key.scancode < SDL_SCANCODE_COUNT)
                owed.push_back(event);
            break;
        case SDL_EVENT_MOUSE_BUTTON_UP: owed.push_back(event); break;
        default: break;
    }
}

void PairsAcrossKitLoop::owe(const SDL_Event& event) { owed.push_back(event); }

}  // namespace Kestrova
