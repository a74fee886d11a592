#pragma once
// Answers the editor's modal dialogs the way a user does: while a dialog runs its own loop on
// Main::update, every drawn frame takes the next step of a script, and the steps move the
// mouse, press buttons and keys, type text or ask to quit through real SDL events.
#include <Kestrova/Config.h>
#include <SDL3/SDL.h>

#include <deque>
#include <functional>
#include <string>

class ModalScript {
public:
    explicit ModalScript(Kestrova::Screen& screen) : screen(screen) {
        screen.setRenderCallback([this](int) {
            this->screen.clear(0, 0, 0, 255);
            if (!steps.empty()) {
                std::function<void()> step = std::move(steps.front());
                steps.pop_front();
                step();
            }
            return 0;
        });
    }
    ~ModalScript() {
        screen.setRenderCallback([&screen = screen](int) {
            screen.clear(0, 0, 0, 255);
            return 0;
        });
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Runs on the next drawn frame that has no earlier step left.
    ModalScript& then(std::function<void()> step) {
        steps.push_back(std::move(step));
        return *this;
    }
    ModalScript& wait(int frames) {
        for (int i = 0; i < frames; ++i) then([] {});
        return *this;
    }
    // The pointer is moved first and given frames to reach the cursor manager and the widgets.
    ModalScript& click(float x, float y) {
        then([this, x, y] { SDL_WarpMouseInWindow(screen.getWindow(), x, y); }).wait(2);
        then([this, x, y] { pushButton(SDL_EVENT_MOUSE_BUTTON_DOWN, x, y); }).wait(1);
        return then([this, x, y] { pushButton(SDL_EVENT_MOUSE_BUTTON_UP, x, y); }).wait(1);
    }
    ModalScript& key(SDL_Keycode key, SDL_Keymod modifiers = SDL_KMOD_NONE) {
        then([this, key, modifiers] { pushKey(SDL_EVENT_KEY_DOWN, key, modifiers); }).wait(1);
        return then([this, key, modifiers] { pushKey(SDL_EVENT_KEY_UP, key, modifiers); }).wait(1);
    }
    ModalScript& type(const std::string& text) {
        return then([this, text] {
                   typed.push_back(text);
                   SDL_Event event{};
                   event.type = SDL_EVENT_TEXT_INPUT;
                   event.text.windowID = SDL_GetWindowID(screen.getWindow());
                   event.text.text = typed.back().c_str();
                   SDL_PushEvent(&event);
               })
            .wait(1);
    }
    ModalScript& quit() {
        return then([] {
            SDL_Event event{};
            event.type = SDL_EVENT_QUIT;
            SDL_PushEvent(&event);
        });
    }
    bool finished() const { return steps.empty(); }

private:
    void pushButton(SDL_EventType type, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(screen.getWindow());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    void pushKey(SDL_EventType type, SDL_Keycode key, SDL_Keymod modifiers) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(screen.getWindow());
        event.key.key = key;
        event.key.mod = modifiers;
        event.key.down = type == SDL_EVENT_KEY_DOWN;
        SDL_PushEvent(&event);
    }

    Kestrova::Screen& screen;
    std::deque<std::function<void()>> steps;
    // Text events point at their text until they are handled.
    std::deque<std::string> typed;
};
