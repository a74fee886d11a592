/*
 * Drives the kit as a player would: input helpers put SDL events into SDL's queue, and `runFrames`
 * steps a hand-held clock and calls the kit's update until each frame is drawn. On the way it
 * sorts what update hands the game into records of keys, buttons, texts and widget events, which
 * tests then inspect. Most helpers only queue, so nothing reacts until frames run; `moveMouse`,
 * `click` and `pressKey` run their own. The pixel readers work on snapshots of the screen.
 */
#include "gui_driver.h"

#include <Kestrova/Timer.h>
#include <gtest/gtest.h>

#include "core/main/update_loop.h"
#include "running_clock.h"

GuiDriver::GuiDriver(int screenId) {
    Kestrova::Main& kit = Kestrova::Main::instance();
    EXPECT_TRUE(kit.timer().init(Kestrova::TS_START));
    EXPECT_TRUE(kit.timer().setRate(FRAME_RATE, FRAME_RATE));
    screen_ = kit.configMgr().get(screenId);
    EXPECT_NE(screen_, nullptr) << std::hex << screenId;
    // EXPECT_NE records the failure but lets the code go on, so a missing screen must end the
    // setup here. The helpers that reach the window or a snapshot need a screen to have been
    // found.
    if (!screen_) return;
    EXPECT_EQ(screen_->show(), 0);
    // The callback keeps `this`, so the driver has to stay alive and in place for as long as the
    // screen may draw.
    screen_->setRenderCallback([this](int) {
        screen_->clear(0, 0, 0, 255);
        return 0;
    });
}

void GuiDriver::runFrames(int count) {
    for (int frame = 0; frame < count; ++frame) {
        // The extra nanosecond makes up for the integer division: at 60 frames a second it gives
        // 16666666, just short of a full period, and a frame could then fall one step early.
        clock.advanceNs(1000000000ull / FRAME_RATE + 1);
        bool drawn = false;
        // Time stands still within a frame while update is called again and again, one event slot
        // per call. The cap turns a frame that never comes into a failed test instead of a hang.
        for (int call = 0; call < 10000 && !drawn; ++call) {
            SDL_Event event{};
            Kestrova::Main::instance().update(&event);
            if (event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP) gameKeys.push_back(event.key);
            if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN || event.type == SDL_EVENT_MOUSE_BUTTON_UP)
                gameButtons.push_back(event.button);
            if (event.type == SDL_EVENT_TEXT_INPUT) gameTexts.emplace_back(event.text.text ? event.text.text : "");
            // `event.user` means something only for the kit's own event type, so other events stop
            // here.
            if (event.type != Kestrova::kKitEventType) continue;
            if (event.user.code == Kestrova::kKitEventFrameDrawn) drawn = true;
            if (event.user.code >= Kestrova::kKitEventAction)
                kitEvents.push_back(KitEvent{event.user.code, static_cast<int>(reinterpret_cast<intptr_t>(event.user.data1)),
                                             static_cast<int>(reinterpret_cast<intptr_t>(event.user.data2))});
        }
        EXPECT_TRUE(drawn) << "the frame was never drawn";
    }
    // Queued text events point into these strings, which is why they are kept until the frames
    // have run.
    typed.clear();
}

// Only ever moves the driver's clock forward; one already ahead of the running clock stays as it
// is.
void GuiDriver::catchUpWithRunningClock() { clock.catchUpTo(RunningClock::nowNs()); }

SDL_WindowID GuiDriver::windowId() const { return SDL_GetWindowID(screen_->getWindow()); }

void GuiDriver::push(SDL_Event& event) { EXPECT_TRUE(SDL_PushEvent(&event)) << SDL_GetError(); }

void GuiDriver::moveMouse(float x, float y) {
    SDL_WarpMouseInWindow(screen_->getWindow(), x, y);
    // The motion is routed before the tick that tells the cursor manager; the next frame's
    // events and tick see the new position.
    runFrames(2);
}

void GuiDriver::press(float x, float y, Uint8 button) {
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    event.button.windowID = windowId();
    event.button.button = button;
    event.button.down = true;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    push(event);
}

void GuiDriver::release(float x, float y, Uint8 button) {
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_BUTTON_UP;
    event.button.windowID = windowId();
    event.button.button = button;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    push(event);
}

// The frame between press and release lets the kit act on the press before the release is queued.
void GuiDriver::click(float x, float y) {
    moveMouse(x, y);
    press(x, y);
    runFrames(1);
    release(x, y);
    runFrames(1);
}

void GuiDriver::wheel(float amount) {
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_WHEEL;
    event.wheel.windowID = windowId();
    event.wheel.y = amount;
    push(event);
}

void GuiDriver::keyDown(SDL_Keycode key, SDL_Keymod modifiers, bool repeat) {
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.windowID = windowId();
    event.key.key = key;
    // Derived the same way in `keyUp`, so a press and its release carry one scancode and can be
    // paired by it.
    event.key.scancode = SDL_GetScancodeFromKey(key, nullptr);
    event.key.mod = modifiers;
    event.key.down = true;
    event.key.repeat = repeat;
    push(event);
}

void GuiDriver::keyUp(SDL_Keycode key, SDL_Keymod modifiers) {
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_UP;
    event.key.windowID = windowId();
    event.key.key = key;
    event.key.scancode = SDL_GetScancodeFromKey(key, nullptr);
    event.key.mod = modifiers;
    push(event);
}

void GuiDriver::pressKey(SDL_Keycode key, SDL_Keymod modifiers) {
    keyDown(key, modifiers);
    runFrames(1);
    keyUp(key, modifiers);
    runFrames(1);
}

void GuiDriver::typeText(const std::string& text) {
    // With text input off for the window, the text is dropped without a failure.
    if (!SDL_TextInputActive(screen_->getWindow())) return;
    typed.push_back(text);
    SDL_Event event{};
    event.type = SDL_EVENT_TEXT_INPUT;
    event.text.windowID = windowId();
    event.text.text = typed.back().c_str();
    push(event);
}

std::vector<GuiDriver::KitEvent> GuiDriver::kitEventsWithCode(int code) const {
    std::vector<KitEvent> out;
    for (const KitEvent& event : kitEvents)
        if (event.code == code) out.push_back(event);
    return out;
}

SDL_Color GuiDriver::pixel(int x, int y) {
    SDL_Color colour{};
    SDL_Surface* frame = screen_->getSnapshot();
    EXPECT_NE(frame, nullptr);
    if (!frame) return colour;
    EXPECT_TRUE(SDL_ReadSurfacePixel(frame, x, y, &colour.r, &colour.g, &colour.b, &colour.a));
    SDL_DestroySurface(frame);
    return colour;
}

int GuiDriver::countPixels(const SDL_Rect& area, const std::function<bool(SDL_Color)>& match) {
    SDL_Surface* frame = screen_->getSnapshot();
    EXPECT_NE(frame, nullptr);
    if (!frame) return 0;
    int count = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            // Pixels outside the frame fail to read and are not counted, nor is `match` called: on
            // a frame 800 wide, an area at x 795 of width 10 tests columns 795 to 799.
            SDL_Color colour{};
            if (SDL_ReadSurfacePixel(frame, x, y, &colour.r, &colour.g, &colour.b, &colour.a) && match(colour)) ++count;
        }
    SDL_DestroySurface(frame);
    return count;
}

// Gives the frame as width x height values without padding, pixel (x, y) at y * width + x, opaque
// red being 0xFFFF0000. Empty after a failure, which has then already been recorded.
std::vector<uint32_t> framePixels(Kestrova::Screen& screen) {
    SDL_Surface* shot = screen.getSnapshot();
    EXPECT_NE(shot, nullptr);
    if (!shot) return {};
    SDL_Surface* argb = SDL_ConvertSurface(shot, SDL_PIXELFORMAT_ARGB8888);
    SDL_DestroySurface(shot);
    EXPECT_NE(argb, nullptr);
    if (!argb) return {};
    std::vector<uint32_t> pixels;
    for (int y = 0; y < argb->h; ++y) {
        // Rows are found by pitch, since a surface's row may be longer than its pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        pixels.insert(pixels.end(), row, row + argb->w);
    }
    SDL_DestroySurface(argb);
    return pixels;
}
