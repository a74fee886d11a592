// Main::update over the kit's own modules, on a fake clock.
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Widget.h>
#include <SDL3/SDL.h>

#include "../core/kit_fixture.h"
#include "core/main/update_loop.h"
#include "fake_clock.h"

namespace {

using Kestrova::Main;

// Tests share the one Main::instance(), reached through kit(). The clock is a member, so it is
// constructed before SetUp runs and time moves only when a test advances it.
class MainUpdate : public KitTest {
protected:
    Main& kit() { return Main::instance(); }

    // Calls Main::update until a call returns 1; the number of calls that returned 0.
    int runCycle(SDL_Event& event) {
        // The bound turns a cycle that never returns 1 into a failure instead of a hang; -1 cannot
        // be mistaken for a number of ticks.
        for (int ticks = 0; ticks < 10000; ++ticks)
            if (kit().update(&event) == 1) return ticks;
        ADD_FAILURE() << "the cycle never ended";
        return -1;
    }

    // A pushed event may need a second call while SDL pumps.
    SDL_Event deliver(SDL_EventType type, SDL_Keycode key) {
        SDL_Event pushed{};
        pushed.type = type;
        pushed.key.key = key;
        EXPECT_TRUE(SDL_PushEvent(&pushed));
        SDL_Event event{};
        // A result of 1 is not enough, because a finished cycle without an SDL event returns 1
        // too; the type must match what was pushed.
        for (int call = 0; call < 4; ++call)
            if (kit().update(&event) == 1 && event.type == static_cast<uint32_t>(type)) return event;
        ADD_FAILURE() << "the pushed event never came through";
        return event;
    }

    FakeClock clock;
};

TEST_F(MainUpdate, DrawsOnEveryCallWithUnlimitedRates) {
    ASSERT_TRUE(kit().timer().init(Kestrova::TS_START));
    clock.advanceMs(20);
    SDL_Event event{};
    EXPECT_EQ(kit().update(&event), 0);
    EXPECT_EQ(event.type, Kestrova::kKitEventType);
    EXPECT_EQ(event.user.code, Kestrova::kKitEventFrameDrawn);
    // With no fixed logic rate the logic step is the whole frame time, so both read 20 ms and
    // nothing is left to interpolate.
    EXPECT_FLOAT_EQ(kit().getDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(kit().getLogicDeltaTime(), 0.02f);
    EXPECT_EQ(kit().getInterpolationFactor(), 0.0f);
    EXPECT_EQ(kit().timer().getLogicFrames(), 1u);
    EXPECT_EQ(kit().timer().getRenderFrames(), 1u);
}

TEST_F(MainUpdate, FixedTicksLeaveTheirRemainderForInterpolation) {
    ASSERT_TRUE(kit().timer().init(Kestrova::TS_START));
    // The render rate comes first and the logic rate second; 0 means unlimited.
    ASSERT_TRUE(kit().timer().setRate(0, 30));
    // 50 ms at 30 ticks per second: one tick, and half a step left over.
    clock.advanceMs(50);
    SDL_Event event{};
    // The first call runs the tick and returns 0, the second draws and returns 1. The step is
    // 33,333,333 ns, so 16,666,667 ns of the 50 ms remain, half a step.
    EXPECT_EQ(runCycle(event), 1);
    EXPECT_EQ(event.user.code, Kestrova::kKitEventFrameDrawn);
    EXPECT_NEAR(kit().getInterpolationFactor(), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(kit().getLogicDeltaTime(), 1.0f / 30.0f);
}

TEST_F(MainUpdate, TheGraveKeysReleaseTogglesTheDefaultConsole) {
    Kestrova::Widget& frame = kit().guiMgr().getConsole(0x44000000)->baseWidget();
    EXPECT_EQ(frame.status(), Kestrova::GS_HIDDEN);
    // The press alone must change nothing, otherwise one keystroke would toggle twice.
    deliver(SDL_EVENT_KEY_DOWN, SDLK_GRAVE);
    EXPECT_EQ(frame.status(), Kestrova::GS_HIDDEN);
    deliver(SDL_EVENT_KEY_UP, SDLK_GRAVE);
    EXPECT_EQ(frame.status(), Kestrova::GS_SHOWN);
    deliver(SDL_EVENT_KEY_UP, SDLK_GRAVE);
    EXPECT_EQ(frame.status(), Kestrova::GS_HIDDEN);

    // A disabled console is left alone.
    frame.show();
    frame.disable();
    deliver(SDL_EVENT_KEY_UP, SDLK_GRAVE);
    // A toggle would have left GS_SHOWN or GS_HIDDEN here.
    EXPECT_EQ(frame.status(), Kestrova::GS_NONE);
}

TEST_F(MainUpdate, AnUninitialisedTimerWarnsOnce) {
    SDL_Event event{};
    kit().update(&event);
    kit().update(&event);
    const std::string text = logText();
    const std::string warning = "[Timer] Warning: Timer is not initialized.\n";
    const size_t first = text.find(warning);
    ASSERT_NE(first, std::string::npos) << text;
    // The search starts one character past the first hit, so it finds only a second copy of the
    // warning.
    EXPECT_EQ(text.find(warning, first + 1), std::string::npos);
}

TEST_F(MainUpdate, TheTimerReportNamesUnlimitedRates) {
    ASSERT_TRUE(kit().timer().init(Kestrova::TS_START));
    ASSERT_TRUE(kit().timer().setRate(60, 0));
    EXPECT_TRUE(kit().timer().info(0));
    const std::string text = logText();
    // A fresh timer stands at 1 tick, or 0.001 s, which prints as 0.00s. No second has been
    // measured yet, so the render line repeats the requested 60.
    EXPECT_NE(text.find("\n[Timer Module] Info:\n|  - Execution time: 0.00s (1 ticks)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("|  - Logic Frame Rate: Unlimited - Last second 0 - Average 0.00\n"), std::string::npos);
    EXPECT_NE(text.find("|  - Render Frame Rate: Preferred 60 - Last second 60 - Average 60.00\n"), std::string::npos);
}

}  // namespace
