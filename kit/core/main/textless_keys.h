#pragma once
// The key presses SDL read while its text input was off: SDL makes a key's text only when it
// reads the key, so the keys typed in the same batch as the click that gives a field the
// keyboard (a slow frame gathers them) come without text, and the field would lose them.
#include <SDL3/SDL_events.h>

#include <vector>

namespace Kestrova {

class TextlessKeys {
public:
    // Called as text input is turned on: notes the presses waiting in SDL's queue that SDL
    // gave no text.
    void noteQueued();
    // Whether the press is one noted; it is forgotten then.
    bool take(const SDL_KeyboardEvent& press);
    // The text SDL would have made of the press with text input on, or false for a key that
    // types nothing (a command with Ctrl, Alt or the system key, a key that edits or moves).
    static bool textOf(const SDL_KeyboardEvent& press, char (&text)[8]);

private:
    struct Press {
        Uint64 timestamp;
        SDL_Scancode scancode;
        SDL_WindowID windowID;
    };
    std::vector<Press> presses;
};

}  // namespace Kestrova
