#pragma once
// Drives the kit's GUI the way a user does: real SDL events pushed into the queue (the mouse
// warped inside the window, button presses, wheel turns, keys, typed text), Main::update run
// frame by frame on a fake clock, and what came out read back: the widgets' kit events and
// the pixels of the last drawn frame.
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <SDL3/SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "fake_clock.h"

class GuiDriver {
public:
    static constexpr int FRAME_RATE = 60;

    // Starts the timer at 60 render and 60 logic frames per second on the fake clock, and
    // shows the screen of that id (0: the default screen), cleared to black before every frame.
    explicit GuiDriver(int screenId = 0);
    GuiDriver(const GuiDriver&) = delete;
    GuiDriver& operator=(const GuiDriver&) = delete;

    Kestrova::Screen& screen() { return *screen_; }

    // Each frame advances the clock by one frame and calls Main::update until the frame is
    // drawn; queued events are handled first, then the logic tick, then drawing.
    void runFrames(int count);
    // Brings the fake clock up to the running clock a box was answered on, when it is behind:
    // a tab that read the time often while the box was up (the Sprites tab's preview) has its
    // next frame due past what one frame's step reaches.
    void catchUpWithRunningClock();

    // Warps the mouse inside the window and runs the frames that let the cursor manager and
    // the widgets see the new position.
    void moveMouse(float x, float y);
    void press(float x, float y, Uint8 button = SDL_BUTTON_LEFT);
    void release(float x, float y, Uint8 button = SDL_BUTTON_LEFT);
    // Move there, press, one frame, release, one frame.
    void click(float x, float y);
    void wheel(float amount);
    // A key of the keyboard's US layout, named by its scancode as SDL names every real key;
    // `repeat` as SDL sends a held key again.
    void keyDown(SDL_Keycode key, SDL_Keymod modifiers = SDL_KMOD_NONE, bool repeat = false);
    void keyUp(SDL_Keycode key, SDL_Keymod modifiers = SDL_KMOD_NONE);
    // Down, one frame, up, one frame.
    void pressKey(SDL_Keycode key, SDL_Keymod modifiers = SDL_KMOD_NONE);
    // Text typed on the keyboard: as SDL makes it of the keys it reads, nothing unless text
    // input is on in the window at that moment.
    void typeText(const std::string& text);

    // The kit events widgets pushed (codes 3 to 9) as the application received them.
    struct KitEvent {
        int code;
        int widgetId;
        int value;
    };
    std::vector<KitEvent> kitEvents;
    std::vector<KitEvent> kitEventsWithCode(int code) const;
    // The key events the application received, presses, repeats and releases in their order.
    std::vector<SDL_KeyboardEvent> gameKeys;
    // The pointer button events the application received, presses and releases in their order.
    std::vector<SDL_MouseButtonEvent> gameButtons;
    // The text SDL typed that the application received as SDL_EVENT_TEXT_INPUT.
    std::vector<std::string> gameTexts;

    // The colour of a pixel of the last drawn frame.
    SDL_Color pixel(int x, int y);
    // How many pixels of the area of the last drawn frame match.
    int countPixels(const SDL_Rect& area, const std::function<bool(SDL_Color)>& match);

private:
    void push(SDL_Event& event);
    SDL_WindowID windowId() const;

    FakeClock clock;
    Kestrova::Screen* screen_ = nullptr;
    // Text events point at their text until they are handled.
    std::deque<std::string> typed;
};

// Every pixel of the screen's last drawn frame as ARGB8888, row by row: frames compare whole.
std::vector<uint32_t> framePixels(Kestrova::Screen& screen);
