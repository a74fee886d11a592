// Timing of the update loop, driven by a fake clock against recording modules.
#include <Kestrova/Timer.h>
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/main/update_loop.h"
#include "fake_clock.h"

namespace {

using Kestrova::kKitEventType;

// Takes the place of the real modules and writes down what the loop asks of them. Setting
// textFocus to 1 plays a focused text field: guiUpdate returns 1 and fieldHoldsKeyboard answers
// true. The timer is a real one, read by the loop through timer().
class RecordingKit : public Kestrova::LoopSubsystems {
public:
    Kestrova::Timer& timer() override { return clockTimer; }
    void toggleConsole() override { ++consoleToggles; }
    bool consoleTogglable() override { return true; }
    void noticeEvent(const SDL_Event&) override {}
    int guiUpdate(SDL_Event* event) override {
        // Kept as a copy, since the loop and its caller may reuse the record before the test looks
        // at it.
        guiEvents.push_back(*event);
        return textFocus;
    }
    bool fieldHoldsKeyboard() override { return textFocus == 1; }
    void setTextInput(bool on) override { textInput.push_back(on); }
    void tickModules(float step) override { tickSteps.push_back(step); }
    void drawFrame(int ticksRan) override { frames.push_back(ticksRan); }
    int multitaskingDelayMs() override { return 0; }

    int guiTickEvents() const {
        int count = 0;
        for (const SDL_Event& event : guiEvents)
            count += event.type == kKitEventType && event.user.code == Kestrova::kKitEventLogicTick;
        return count;
    }

    Kestrova::Timer clockTimer;
    int textFocus = 0;
    int consoleToggles = 0;
    std::vector<SDL_Event> guiEvents;
    std::vector<bool> textInput;
    std::vector<float> tickSteps;
    std::vector<int> frames;
};

class UpdateLoopTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    void SetUp() override {
        // Pumping first brings waiting system events into the queue, so that the flush drops them
        // too. A leftover event would be handed out in place of the cycle or event a test expects.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }

    // Starts the timer with the rates and lets the first cycle begin now.
    void start(uint16_t render, uint16_t logic) {
        ASSERT_TRUE(kit.clockTimer.init(Kestrova::TS_START));
        ASSERT_TRUE(kit.clockTimer.setRate(render, logic));
        // Both stamps are set to the present, so the first cycle measures only what the test
        // advances after this call.
        loop.frameEnd = kit.clockTimer.getHiResTime();
        loop.renderPrev = loop.frameEnd;
    }

    // Calls the loop until a call returns 1; the results and codes of every call.
    struct Cycle {
        int ticks = 0;           // calls that returned 0
        int lastResult = -1;
        int32_t lastCode = -1;
        bool sawTickCode = false;
    };
    Cycle runCycle() {
        Cycle cycle;
        for (int guard = 0; guard < 100000; ++guard) {
            // A new record for each call, so the type check below cannot pass on what an earlier
            // call left behind. No SDL event may be queued during runCycle, as it expects kit
            // events only.
            SDL_Event event{};
            const int result = loop.step(&event, kit);
            EXPECT_EQ(event.type, kKitEventType);
            cycle.sawTickCode = cycle.sawTickCode || event.user.code == Kestrova::kKitEventLogicTick;
            cycle.lastResult = result;
            cycle.lastCode = event.user.code;
            if (result == 1) return cycle;
            ++cycle.ticks;
        }
        ADD_FAILURE() << "the loop never ended its cycle";
        return cycle;
    }

    // SDL may answer one poll with nothing while it pumps, so a pushed event can take a
    // second call to come through.
    SDL_Event nextPassedOn() {
        SDL_Event event{};
        for (int call = 0; call < 4; ++call) {
            // Cycles that end with a kit event also return 1, so the type has to be checked as
            // well.
            if (loop.step(&event, kit) == 1 && event.type != kKitEventType) return event;
        }
        ADD_FAILURE() << "the pushed event never came through";
        return event;
    }

    // The clock is declared first, so it is constructed before the timer inside kit and destroyed
    // after it.
    FakeClock clock;
    RecordingKit kit;
    Kestrova::UpdateLoop loop;
};

TEST_F(UpdateLoopTest, UnlimitedRatesTickAndDrawOnEveryCall) {
    start(0, 0);
    const uint64_t gapsMs[] = {10, 40, 1000, 5};
    // The 1000 ms gap is cut to the longest step of 0.25 s; the other gaps pass through as they
    // are.
    const float expectedSteps[] = {0.010f, 0.040f, 0.25f, 0.005f};
    for (size_t i = 0; i < 4; ++i) {
        clock.advanceMs(gapsMs[i]);
        SDL_Event event{};
        // With unlimited rates even the call that draws returns 0, so runCycle, which waits for a
        // 1, does not fit here.
        EXPECT_EQ(loop.step(&event, kit), 0);
        EXPECT_EQ(event.type, kKitEventType);
        EXPECT_EQ(event.user.code, Kestrova::kKitEventFrameDrawn);
        ASSERT_EQ(kit.tickSteps.size(), i + 1);
        EXPECT_FLOAT_EQ(kit.tickSteps[i], expectedSteps[i]);
        EXPECT_FLOAT_EQ(loop.deltaTime, expectedSteps[i]);
    }
    // No fixed ticks ran, so the render callbacks always hear 0.
    EXPECT_EQ(kit.frames, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(kit.clockTimer.getLogicFrames(), 4u);
    EXPECT_EQ(kit.clockTimer.getRenderFrames(), 4u);
}

TEST_F(UpdateLoopTest, FixedLogicRateCatchesUpAtMostAQuarterSecond) {
    start(0, 60);
    struct Row {
        uint64_t advanceNs;
        int ticks;
    };
    // Step 16,666,666 ns. A one-second stall gives 15 steps and leaves 10 ns; a short
    // cycle leaves nearly a step, so the next stall gives 16.
    const Row rows[] = {
        {1000000000, 15},
        {16666650, 0},
        {1000000000, 16},
        {33333332, 2},
        {16666662, 1},
        {16666668, 1},
    };
    // The rows build on each other through the remainder, so their order matters. The fifth adds
    // 16,666,662 to 4 ns and reaches exactly one step, which must already tick; the last leaves 2
    // ns.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.advanceNs);
        clock.advanceNs(row.advanceNs);
        const size_t framesBefore = kit.frames.size();
        const Cycle cycle = runCycle();
        EXPECT_EQ(cycle.ticks, row.ticks);
        EXPECT_EQ(cycle.lastCode, Kestrova::kKitEventFrameDrawn);
        // The tick code goes to the GUI, once for each tick as checked below, and never to the
        // caller of step.
        EXPECT_FALSE(cycle.sawTickCode);
        ASSERT_EQ(kit.frames.size(), framesBefore + 1);
        // The frame hears whether fixed ticks ran, not how many: 15 ticks still give 1.
        EXPECT_EQ(kit.frames.back(), row.ticks > 0 ? 1 : 0);
    }
    for (float step : kit.tickSteps) EXPECT_FLOAT_EQ(step, 1.0f / 60.0f);
    EXPECT_EQ(kit.guiTickEvents(), static_cast<int>(kit.tickSteps.size()));
    // The 2 ns left by the last row, as a share of one step.
    EXPECT_NEAR(loop.getInterpolationFactor(60), 2.0f / 16666666.0f, 1e-6f);
}

TEST_F(UpdateLoopTest, FramesBelowTheRenderRateAreSkippedAndMissedOnesDropped) {
    start(30, 60);
    struct Row {
        uint64_t advanceNs;
        int32_t code;
    };
    // Frame length 33,333,333 ns.
    const Row rows[] = {
        {20000000, 0},                 // 20 ms accumulated
        {10000000, 0},                 // 30 ms
        {5000000, 2},                  // 35 ms: drawn, 1,666,667 ns kept
        {100000000, 2},                // three frames' time: one frame, the rest dropped
        {30000000, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.advanceNs);
        clock.advanceNs(row.advanceNs);
        const Cycle cycle = runCycle();
        EXPECT_EQ(cycle.lastResult, 1);
        EXPECT_EQ(cycle.lastCode, row.code);
    }
    EXPECT_EQ(kit.frames.size(), 2u);
    EXPECT_LT(loop.renderAccumulator, 33333333u);
    EXPECT_EQ(kit.clockTimer.getRenderFrames(), 2u);
}

TEST_F(UpdateLoopTest, EventsArePassedOnWithoutTouchingTheTiming) {
    start(0, 60);
    // These 100 ms are worth several ticks, so an event call that touched the timing would show up
    // in tickSteps.
    clock.advanceMs(100);
    SDL_Event pushed{};
    pushed.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    pushed.button.windowID = 7;
    ASSERT_TRUE(SDL_PushEvent(&pushed));

    SDL_Event event{};
    EXPECT_EQ(loop.step(&event, kit), 1);
    EXPECT_EQ(event.type, SDL_EVENT_MOUSE_BUTTON_DOWN);
    EXPECT_EQ(event.button.windowID, 7u);
    // Still the initial value: a call that hands over an event returns before it takes the time
    // for a new cycle.
    EXPECT_EQ(loop.frameNow, 0u);
    EXPECT_TRUE(kit.tickSteps.empty());
    // The GUI acts on the press before the game is handed it: what the game shows from its
    // own press handler (a box, a menu under the pointer) comes after that press.
    ASSERT_EQ(kit.guiEvents.size(), 1u) << "the game was handed the press before the GUI acted on it";
    EXPECT_EQ(kit.guiEvents[0].type, SDL_EVENT_MOUSE_BUTTON_DOWN);
    // One event brings two setTextInput calls, both off because no field holds the keyboard.
    EXPECT_EQ(kit.textInput, (std::vector<bool>{false, false}));
}

TEST_F(UpdateLoopTest, KeysConsumedByAFocusedTextFieldBecomeKitEvents) {
    kit.textFocus = 1;
    SDL_Event key{};
    key.type = SDL_EVENT_KEY_DOWN;
    key.key.windowID = 3;
    key.key.key = SDLK_A;
    ASSERT_TRUE(SDL_PushEvent(&key));
    // The field takes keys only. The click must come through unchanged, although guiUpdate returns
    // 1 for it as well.
    SDL_Event click{};
    click.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    ASSERT_TRUE(SDL_PushEvent(&click));

    SDL_Event event{};
    // Stops right after the call in which the GUI saw the key, so that event holds the result of
    // that very call.
    for (int call = 0; call < 4 && kit.guiEvents.empty(); ++call) EXPECT_EQ(loop.step(&event, kit), 1);
    EXPECT_EQ(event.type, kKitEventType);
    EXPECT_EQ(event.user.code, 0);
    // The caller gets a kit event with code 0 in place of the key, but the window it was meant for
    // is kept.
    EXPECT_EQ(event.user.windowID, 3u);
    EXPECT_EQ(nextPassedOn().type, SDL_EVENT_MOUSE_BUTTON_DOWN);
    // Two calls for the key and two for the click, all on while the field has the focus.
    EXPECT_EQ(kit.textInput, (std::vector<bool>{true, true, true, true}));
}

TEST_F(UpdateLoopTest, OnlyTheGraveKeysReleaseTogglesTheConsole) {
    // The toggles column is a running total over all rows, since they share one kit: the release
    // of another key leaves it at 1, and the next grave release makes it 2.
    const struct {
        SDL_EventType type;
        SDL_Keycode key;
        int toggles;
    } rows[] = {
        {SDL_EVENT_KEY_DOWN, SDLK_GRAVE, 0},
        {SDL_EVENT_KEY_UP, SDLK_GRAVE, 1},
        {SDL_EVENT_KEY_UP, SDLK_A, 1},
        {SDL_EVENT_KEY_UP, SDLK_GRAVE, 2},
    };
    for (const auto& row : rows) {
        SDL_Event key{};
        key.type = row.type;
        key.key.key = row.key;
        ASSERT_TRUE(SDL_PushEvent(&key));
        // The key is passed on to the caller even when it has toggled the console.
        EXPECT_EQ(nextPassedOn().type, static_cast<uint32_t>(row.type));
        EXPECT_EQ(kit.consoleToggles, row.toggles);
    }
}

TEST_F(UpdateLoopTest, ANullRecordStillRunsTheStep) {
    start(0, 0);
    clock.advanceMs(16);
    // A caller that does not want the events may pass null; time still advances and the frame is
    // drawn.
    EXPECT_EQ(loop.step(nullptr, kit), 0);
    EXPECT_EQ(kit.frames.size(), 1u);
}

}  // namespace
