#pragma once
// Keys and pointer buttons as SDL queues them, and what of them the game receives from
// Main::update: for the loops the kit runs in the game's stead (a fade, the intro), which must
// leave every press the game saw with its release and hand it no release of a press it never saw.
#include <Kestrova/Main.h>
#include <SDL3/SDL.h>

#include <string>
#include <vector>

// A key by its keycode, or a pointer button (SDL_BUTTON_*) by its number, pressed, repeated or
// let go of; or a quit (SDL_EVENT_QUIT, `which` unused), the window closed.
struct GameInput {
    SDL_EventType type;
    SDL_Keycode which;
    bool repeat = false;
};

inline void pushInput(const GameInput& input) {
    SDL_Event event{};
    event.type = input.type;
    if (input.type == SDL_EVENT_KEY_DOWN || input.type == SDL_EVENT_KEY_UP) {
        event.key.key = input.which;
        event.key.scancode = SDL_GetScancodeFromKey(input.which, nullptr);
        event.key.down = input.type == SDL_EVENT_KEY_DOWN;
        event.key.repeat = input.repeat;
    } else if (input.type != SDL_EVENT_QUIT) {
        event.button.button = static_cast<Uint8>(input.which);
        event.button.down = input.type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        event.button.clicks = 1;
        event.button.x = 5;
        event.button.y = 5;
    }
    SDL_PushEvent(&event);
}

inline std::string said(const GameInput& input) {
    if (input.type == SDL_EVENT_QUIT) return "quit";
    const bool button = input.type == SDL_EVENT_MOUSE_BUTTON_DOWN || input.type == SDL_EVENT_MOUSE_BUTTON_UP;
    const bool release = input.type == SDL_EVENT_KEY_UP || input.type == SDL_EVENT_MOUSE_BUTTON_UP;
    return std::string(release ? "release " : input.repeat ? "repeat " : "press ") +
           (button ? "button " + std::to_string(input.which) : std::string(SDL_GetKeyName(input.which)));
}

inline std::vector<std::string> said(const std::vector<GameInput>& inputs) {
    std::vector<std::string> lines;
    for (const GameInput& input : inputs) lines.push_back(said(input));
    return lines;
}

// Runs Main::update until it has drawn two frames: the keys, pointer buttons and quits the game got.
inline std::vector<std::string> inputReachingGame() {
    std::vector<std::string> lines;
    for (int frames = 0; frames < 2;) {
        SDL_Event event{};
        Kestrova::Main::instance().update(&event);
        if (event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP)
            lines.push_back(said({static_cast<SDL_EventType>(event.type), event.key.key, event.key.repeat}));
        if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN || event.type == SDL_EVENT_MOUSE_BUTTON_UP)
            lines.push_back(said({static_cast<SDL_EventType>(event.type), event.button.button}));
        if (event.type == SDL_EVENT_QUIT) lines.push_back(said({SDL_EVENT_QUIT, 0}));
        if (event.type == Kestrova::KIT_EVENT && event.user.code == Kestrova::KEC_FRAME_DRAWN) ++frames;
    }
    return lines;
}
