/*
 * Keeps one owner per scancode in a flat table that note() writes and ownerOf() reads; codes
 * outside the named range are neither stored nor looked up.
 */
#include "core/main/key_owners.h"

namespace Kestrova {

namespace {

bool isNamedKey(SDL_Scancode code) { return code > SDL_SCANCODE_UNKNOWN && code < SDL_SCANCODE_COUNT; }

}  // namespace

KeyOwners::Owner KeyOwners::ownerOf(const SDL_KeyboardEvent& key) const { return ownerOf(key.scancode); }

KeyOwners::Owner KeyOwners::ownerOf(SDL_Scancode code) const { return isNamedKey(code) ? owners[code] : Owner::NONE; }

void KeyOwners::note(const SDL_KeyboardEvent& key, Owner owner) {
    if (!isNamedKey(key.scancode)) return;
    // A release empties the slot whatever owner is passed, so ask ownerOf() before noting it.
    owners[key.scancode] = key.type == SDL_EVENT_KEY_UP ? Owner::NONE : owner;
}

}  // namespace Kestrova
