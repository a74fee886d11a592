#pragma once
// Who holds each key that is down: the GUI element that took its press, or the game. A key's
// press, its repeats and its release go to one owner, whoever takes the keyboard between them:
// a game that keeps its own held keys sees the release of every press it saw, and no release
// of a press it never saw.
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_scancode.h>

#include <array>
#include <cstdint>

namespace Kestrova {

class KeyOwners {
public:
    enum class Owner : uint8_t { NONE, GUI, GAME };

    // NONE for a key that is not down (or one SDL names no physical key for).
    Owner ownerOf(const SDL_KeyboardEvent& key) const;
    Owner ownerOf(SDL_Scancode code) const;
    // Records who took a press; a release lets the key go.
    void note(const SDL_KeyboardEvent& key, Owner owner);

private:
    std::array<Owner, SDL_SCANCODE_COUNT> owners{};
};

}  // namespace Kestrova
