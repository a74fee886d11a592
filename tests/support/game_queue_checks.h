#pragma once
// What a game that keeps its own held keys and pointer buttons finds in its queue around a box
// or a widget that took the input: every release ends a press it was handed, a key repeats only
// while its press holds, nothing stays held, and no widget's event comes where none may. Each
// fault fails the running test with what it names.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gui_driver.h"

// Keys by the physical key, as a game that walks while one is held keeps them.
inline void expectWholeKeyPairs(const std::vector<SDL_KeyboardEvent>& keys) {
    std::set<SDL_Scancode> held;
    for (const SDL_KeyboardEvent& key : keys) {
        if (key.type == SDL_EVENT_KEY_DOWN && !key.repeat) held.insert(key.scancode);
        if (key.type == SDL_EVENT_KEY_DOWN && key.repeat) {
            EXPECT_EQ(held.count(key.scancode), 1u) << "a repeat without its press: " << SDL_GetKeyName(key.key);
        }
        if (key.type == SDL_EVENT_KEY_UP) {
            EXPECT_EQ(held.erase(key.scancode), 1u) << "a release without its press: " << SDL_GetKeyName(key.key);
        }
    }
    for (const SDL_Scancode code : held) ADD_FAILURE() << "the game still holds " << SDL_GetScancodeName(code);
}

inline void expectWholeButtonPairs(const std::vector<SDL_MouseButtonEvent>& buttons) {
    std::set<Uint8> held;
    for (const SDL_MouseButtonEvent& button : buttons) {
        if (button.type == SDL_EVENT_MOUSE_BUTTON_DOWN) held.insert(button.button);
        if (button.type == SDL_EVENT_MOUSE_BUTTON_UP) {
            EXPECT_EQ(held.erase(button.button), 1u) << "a release without its press: button " << int(button.button);
        }
    }
    for (const Uint8 button : held) ADD_FAILURE() << "the game still holds button " << int(button);
}

// The widgets' events (codes 3 to 9) the game received where none may reach it.
inline void expectNoWidgetEvent(const std::vector<GuiDriver::KitEvent>& events) {
    for (const GuiDriver::KitEvent& event : events)
        ADD_FAILURE() << "the game received code " << event.code << " from widget " << event.widgetId;
}
