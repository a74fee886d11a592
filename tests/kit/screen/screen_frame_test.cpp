// Screens driven by the update loop on a fake clock: render callbacks, presenting, text input.
#include <Kestrova/Config.h>
#include <Kestrova/Console.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Widget.h>
#include <SDL3/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <vector>

#include "../core/kit_fixture.h"
#include "fake_clock.h"
#include "core/config/config_pimpl.h"
#include "core/main/update_loop.h"

using namespace Kestrova;

namespace {
class ScreenFrames : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(kit().timer().init(TS_START));
    }
    Main& kit() { return Main::instance(); }
    ConfigMgr& config() { return kit().configMgr(); }

    // Calls Main::update until a call returns 1; true when a frame was drawn on the way.
    bool runCycle() {
        SDL_Event event{};
        for (int call = 0; call < 1000; ++call) {
            const int more = kit().update(&event);
            if (event.type == kKitEventType && event.user.code == kKitEventFrameDrawn) drawn = true;
            if (more == 1) break;
        }
        const bool result = drawn;
        drawn = false;
        return result;
    }

    FakeClock clock;
    bool drawn = false;
};
}  // namespace

TEST_F(ScreenFrames, RenderCallbacksRunOncePerDrawnFrameOnEveryScreen) {
    ASSERT_TRUE(kit().timer().setRate(60, 30));
    Screen& shown = *config().get(0);
    ASSERT_EQ(shown.show(), 0);
    Screen& windowless = *config().get(config().create("windowless"));

    std::vector<int> shownArgs;
    int windowlessCalls = 0;
    shown.setRenderCallback([&](int ticksRan) {
        shownArgs.push_back(ticksRan);
        shown.clear(40, 80, 120, 255);
        return 7;
    });
    windowless.setRenderCallback([&](int) { return ++windowlessCalls; });

    int frames = 0;
    for (int cycle = 0; cycle < 40; ++cycle) {
        clock.advanceMs(cycle % 3 == 0 ? 5 : 17);  // some cycles come too early for a frame
        if (runCycle()) ++frames;
    }
    ASSERT_GT(frames, 10);
    EXPECT_LT(frames, 40);
    EXPECT_EQ(static_cast<int>(shownArgs.size()), frames);
    EXPECT_EQ(windowlessCalls, frames);
    EXPECT_EQ(kit().timer().getRenderFrames(), static_cast<unsigned>(frames));
    // Logic runs at half the frame rate: some frames follow ticks, some do not.
    EXPECT_NE(std::count(shownArgs.begin(), shownArgs.end(), 1), 0);
    EXPECT_NE(std::count(shownArgs.begin(), shownArgs.end(), 0), 0);

    // What the callback drew is what the presented frame holds.
    SDL_Surface* frame = shown.getSnapshot();
    ASSERT_NE(frame, nullptr);
    SDL_Color colour{};
    ASSERT_TRUE(SDL_ReadSurfacePixel(frame, 400, 300, &colour.r, &colour.g, &colour.b, &colour.a));
    SDL_DestroySurface(frame);
    EXPECT_EQ(colour.r, 40);
    EXPECT_EQ(colour.g, 80);
    EXPECT_EQ(colour.b, 120);

    ASSERT_TRUE(shown.info(0));
    EXPECT_NE(logText().find("Rendered frames " + std::to_string(frames)), std::string::npos);
}

TEST_F(ScreenFrames, CallbacksAnswerTheLastResultOrNoneWithoutCallbacks) {
    ConfigMgr::PIMPL& screens = partOf<ConfigMgr::PIMPL>(config());
    EXPECT_EQ(screens.callRenderCallbacks(0), -1);
    config().get(0)->setRenderCallback([](int ticksRan) { return 40 + ticksRan; });
    EXPECT_EQ(screens.callRenderCallbacks(1), 41);
    config().get(0)->setRenderCallback({});
    EXPECT_EQ(screens.callRenderCallbacks(1), -1);
}

TEST_F(ScreenFrames, HiddenScreensAreNotPresented) {
    Screen& screen = *config().get(0);
    ASSERT_EQ(screen.show(), 0);
    ConfigMgr::PIMPL& screens = partOf<ConfigMgr::PIMPL>(config());
    screens.render();
    ASSERT_TRUE(screen.hide());
    screens.render();
    ASSERT_TRUE(screen.info(0));
    EXPECT_NE(logText().find("Rendered frames 1\n"), std::string::npos);
}

TEST_F(ScreenFrames, TextInputFollowsTheShownScreens) {
    Screen& shown = *config().get(0);
    ASSERT_EQ(shown.show(), 0);
    Screen& hidden = *config().get(config().create("hidden"));
    ASSERT_EQ(hidden.show(), 0);
    ASSERT_TRUE(hidden.hide());
    EXPECT_FALSE(SDL_TextInputActive(shown.getWindow()));

    ConfigMgr::PIMPL& screens = partOf<ConfigMgr::PIMPL>(config());
    EXPECT_EQ(screens.setTextInput(true), 0);
    EXPECT_TRUE(SDL_TextInputActive(shown.getWindow()));
    EXPECT_FALSE(SDL_TextInputActive(hidden.getWindow()));
    EXPECT_EQ(screens.setTextInput(false), 0);
    EXPECT_FALSE(SDL_TextInputActive(shown.getWindow()));
}

// A game draws on a screen of its own while the start-up screen, shown once, is hidden again
// with the console shown on it, and the loop keeps no pace: every call draws a frame. What
// each frame draws on the hidden screen is given back with the frame, so the heap stays the
// same over hundreds of frames.
TEST_F(ScreenFrames, WhatAFrameDrawsOnAHiddenScreenIsGivenBackWithTheFrame) {
    Screen& game = *config().get(config().create("game"));
    ASSERT_EQ(game.show(), 0);
    game.setRenderCallback([&game](int) { return game.clear(0, 0, 0, 255) ? 0 : -1; });
    Screen& startUp = *config().get(0);
    ASSERT_EQ(startUp.show(), 0);
    ASSERT_TRUE(startUp.hide());
    Console* console = kit().guiMgr().getConsole(GUIMgr::DEFAULT_CONSOLE);
    ASSERT_NE(console, nullptr);
    for (int line = 0; line < 40; ++line) console->print("line %d of what the console shows\n", line);
    ASSERT_TRUE(console->baseWidget().show());

    // Without a pace, each call without an event draws a frame.
    const auto heapAfterFrames = [this](int frames) {
        for (int drawn = 0; drawn < frames;) {
            SDL_Event event{};
            kit().update(&event);
            drawn += event.type == kKitEventType && event.user.code == kKitEventFrameDrawn;
        }
        return mallinfo2().uordblks;
    };
    const size_t settled = heapAfterFrames(50);
    const size_t later = heapAfterFrames(400);
    EXPECT_LT(later, settled + 64 * 1024) << "grew by " << later - settled << " bytes";
}
