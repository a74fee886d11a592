#pragma once
// Answers the editor's modal dialogs the way a user does: while a dialog runs its own loop on
// Main::update, every drawn frame takes the next step of a script, and the steps move the
// mouse, press buttons and keys, type text or ask to quit through real SDL events.
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <SDL3/SDL.h>

#include <deque>
#include <functional>
#include <string>

// The panel in front: the open dialog while a step runs. A note that closes itself (a number
// field's "Number limited") takes the front while it shows, but it is no dialog to answer:
// the shown modal panel behind it is the one.
inline Kestrova::Panel* frontPanel() {
    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    Kestrova::Panel* front = gui.getPanel(gui.getPanelFocus());
    if (!front || front->getPanelType() != Kestrova::PT_EPHEMERAL) return front;
    for (int id = 0x42000000; id < 0x42000400; ++id) {
        Kestrova::Panel* panel = gui.getPanel(id);
        if (panel && panel != front && panel->getPanelType() == Kestrova::PT_MODAL &&
            panel->baseWidget().status() == Kestrova::GS_SHOWN)
            return panel;
    }
    return front;
}

// The middle of a widget of the front panel on the screen; (-1, -1) when there is none.
inline SDL_FPoint centreOfWidget(int widgetId) {
    Kestrova::Panel* panel = frontPanel();
    Kestrova::Widget* widget = panel ? panel->getWidgetByID(widgetId) : nullptr;
    if (!widget) return SDL_FPoint{-1, -1};
    const Kestrova::Widget& base = panel->baseWidget();
    return SDL_FPoint{static_cast<float>(base.getX() + widget->getX() + widget->getWidth() / 2),
                      static_cast<float>(base.getY() + widget->getY() + widget->getHeight() / 2)};
}

class ModalScript {
public:
    // `draw` paints each frame (a black screen when empty) and is the render callback again
    // once the script goes.
    explicit ModalScript(Kestrova::Screen& screen, std::function<int(int)> draw = {})
        : screen(screen), draw(draw ? std::move(draw) : [&screen](int) {
              screen.clear(0, 0, 0, 255);
              return 0;
          }) {
        screen.setRenderCallback([this](int ticked) {
            this->draw(ticked);
            if (!steps.empty()) {
                std::function<void()> step = std::move(steps.front());
                steps.pop_front();
                step();
            }
            return 0;
        });
    }
    ~ModalScript() { screen.setRenderCallback(draw); }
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
    ModalScript& click(SDL_FPoint at) {
        return click([at] { return at; });
    }
    // The place is asked for when the click begins, so it can be read from the open dialog.
    ModalScript& click(std::function<SDL_FPoint()> where) {
        moveTo(std::move(where));
        then([this] { pushButton(SDL_EVENT_MOUSE_BUTTON_DOWN, point.x, point.y); }).wait(1);
        return then([this] { pushButton(SDL_EVENT_MOUSE_BUTTON_UP, point.x, point.y); }).wait(1);
    }
    // The left button pressed at one place and released at the other, the pointer moved there
    // with the button held.
    ModalScript& drag(std::function<SDL_FPoint()> from, std::function<SDL_FPoint()> to) {
        moveTo(std::move(from));
        then([this] { pushButton(SDL_EVENT_MOUSE_BUTTON_DOWN, point.x, point.y); }).wait(1);
        moveTo(std::move(to));
        return then([this] { pushButton(SDL_EVENT_MOUSE_BUTTON_UP, point.x, point.y); }).wait(1);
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
    bool finished() const { return steps.empty(); }
    ModalScript& quit() {
        return then([] {
            SDL_Event event{};
            event.type = SDL_EVENT_QUIT;
            SDL_PushEvent(&event);
        });
    }

private:
    // The pointer is moved and given frames to reach the cursor manager and the widgets.
    void moveTo(std::function<SDL_FPoint()> where) {
        then([this, where = std::move(where)] {
            point = where();
            SDL_WarpMouseInWindow(screen.getWindow(), point.x, point.y);
        }).wait(2);
    }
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
    std::function<int(int)> draw;
    SDL_FPoint point{};
    std::deque<std::function<void()>> steps;
    // Text events point at their text until they are handled.
    std::deque<std::string> typed;
};
