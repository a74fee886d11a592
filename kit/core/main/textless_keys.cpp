#include "core/main/textless_keys.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>

namespace Kestrova {

namespace {

// Enough for the keys a player types into one slow frame.
constexpr int kQueueLooked = 256;

bool isPress(const SDL_Event& event) { return event.type == SDL_EVENT_KEY_DOWN; }

}  // namespace

void TextlessKeys::noteQueued() {
    // The queue is what counts: a press noted before and still waiting is found again.
    presses.clear();
    SDL_Event queued[kQueueLooked];
    const int count = SDL_PeepEvents(queued, kQueueLooked, SDL_PEEKEVENT, SDL_EVENT_KEY_DOWN, SDL_EVENT_TEXT_INPUT);
    for (int i = 0; i < count; ++i) {
        if (!isPress(queued[i])) continue;
        // Text SDL made comes right after its press, before any other key's event.
        const bool typed = i + 1 < count && queued[i + 1].type == SDL_EVENT_TEXT_INPUT;
        const SDL_KeyboardEvent& key = queued[i].key;
        if (!typed) presses.push_back(Press{key.timestamp, key.scancode, key.windowID});
    }
}

bool TextlessKeys::take(const SDL_KeyboardEvent& press) {
    const auto found = std::find_if(presses.begin(), presses.end(), [&press](const Press& noted) {
        return noted.timestamp == press.timestamp && noted.scancode == press.scancode &&
               noted.windowID == press.windowID;
    });
    if (found == presses.end()) return false;
    presses.erase(found);
    return true;
}

bool TextlessKeys::textOf(const SDL_KeyboardEvent& press, char (&text)[8]) {
    if (press.mod & (SDL_KMOD_CTRL | SDL_KMOD_ALT | SDL_KMOD_GUI)) return false;
    const SDL_Keycode key = SDL_GetKeyFromScancode(press.scancode, press.mod, false);
    // A key without a character of its own, or one that edits (Return, Tab, Backspace, Delete).
    if ((key & SDLK_SCANCODE_MASK) || key < 0x20 || key == 0x7F) return false;
    std::fill(std::begin(text), std::end(text), '\0');
    SDL_UCS4ToUTF8(key, text);
    return true;
}

}  // namespace Kestrova
