// Rates, counters and time of the timer, on a fake clock.
#include <Kestrova/Timer.h>
#include <gtest/gtest.h>

#include "core/timer/timer_pimpl.h"
#include "fake_clock.h"

namespace {

using Kestrova::Timer;

TEST(Timer, AnswersItsNotStartedValuesUntilInit) {
    FakeClock clock;
    Timer timer;
    // Before init the preferred rates, the average and the time answer -1, but the unsigned
    // counters and the measured rate can only answer 0.
    EXPECT_EQ(timer.getRFR(), -1);
    EXPECT_EQ(timer.getLFR(), -1);
    EXPECT_EQ(timer.getCurrentRFR(), 0u);
    EXPECT_EQ(timer.getAverageLFR(), -1.0f);
    EXPECT_EQ(timer.getTicks(), 0u);
    EXPECT_EQ(timer.getTicksNow(), 0u);
    EXPECT_EQ(timer.getTime(), -1.0f);
    EXPECT_EQ(timer.getHiResTime(), 0u);
    EXPECT_FALSE(timer.setRate(60, 30));
    // A restart needs an earlier start, so it cannot stand in for the first init.
    EXPECT_FALSE(timer.init(Kestrova::TS_RESTART));
    EXPECT_EQ(Kestrova::partOf<Timer::PIMPL>(timer).update(0), -1);
    EXPECT_EQ(Kestrova::partOf<Timer::PIMPL>(timer).update(0), -1);
}

TEST(Timer, StartsFreshAndClampsRates) {
    FakeClock clock;
    Timer timer;
    ASSERT_TRUE(timer.init(Kestrova::TS_START));
    // Ticks are milliseconds and begin at 1, so a running timer never shows the 0 of one not
    // started.
    EXPECT_EQ(timer.getTicks(), 1u);
    EXPECT_FLOAT_EQ(timer.getTime(), 0.001f);
    EXPECT_EQ(timer.getLFR(), 0);
    EXPECT_EQ(timer.getCurrentRFR(), 0u);

    ASSERT_TRUE(timer.setRate(1000, 50000));
    // Rates above the limits are cut to 500 for rendering and 20,000 for logic; setRate still
    // succeeds.
    EXPECT_EQ(timer.getRFR(), 500);
    EXPECT_EQ(timer.getLFR(), 20000);
    // Until a second has passed, the reports show the rates asked for.
    EXPECT_EQ(timer.getCurrentRFR(), 500u);
    EXPECT_FLOAT_EQ(timer.getAverageLFR(), 20000.0f);

    clock.advanceNs(1500);
    // The high resolution time counts nanoseconds from init.
    EXPECT_EQ(timer.getHiResTime(), 1500u);
}

TEST(Timer, RestartKeepsTheRatesAndClearsTheCounts) {
    FakeClock clock;
    Timer timer;
    Timer::PIMPL& part = Kestrova::partOf<Timer::PIMPL>(timer);
    ASSERT_TRUE(timer.init(Kestrova::TS_START));
    ASSERT_TRUE(timer.setRate(60, 30));
    part.countRenderFrame();
    part.countLogicFrame();
    clock.advanceMs(500);
    ASSERT_TRUE(timer.init(Kestrova::TS_RESTART));
    EXPECT_EQ(timer.getRFR(), 60);
    EXPECT_EQ(timer.getLFR(), 30);
    EXPECT_EQ(timer.getRenderFrames(), 0u);
    EXPECT_EQ(timer.getLogicFrames(), 0u);
    // The preferred 60 survives the restart, but the reported rate is cleared and not filled from
    // it again.
    EXPECT_EQ(timer.getCurrentRFR(), 0u);
    EXPECT_EQ(timer.getHiResTime(), 0u);

    ASSERT_TRUE(timer.init(Kestrova::TS_START));
    // Unlike a restart, a full start puts both rates back to 0, which is unlimited.
    EXPECT_EQ(timer.getRFR(), 0);
    EXPECT_EQ(timer.getLFR(), 0);
}

TEST(Timer, MeasuresTheRatesOfEachSecondAndOnAverage) {
    FakeClock clock;
    Timer timer;
    Timer::PIMPL& part = Kestrova::partOf<Timer::PIMPL>(timer);
    ASSERT_TRUE(timer.init(Kestrova::TS_START));
    ASSERT_TRUE(timer.setRate(60, 30));
    // Three seconds of a loop drawing every 1/60 s and ticking every second frame.
    for (int frame = 1; frame <= 180; ++frame) {
        // Sixty of these steps make 1,000,000,020 ns, just over a second, so each second closes on
        // its 60th frame.
        clock.advanceNs(16666667);
        // Frames are counted before update, so that the frame completing a second is already in
        // the count when that second is measured.
        part.countRenderFrame();
        if (frame % 2 == 0) part.countLogicFrame();
        ASSERT_EQ(part.update(part.hiResTime()), 0);
    }
    EXPECT_NEAR(static_cast<double>(timer.getCurrentRFR()), 60.0, 1.0);
    EXPECT_NEAR(static_cast<double>(timer.getCurrentLFR()), 30.0, 1.0);
    EXPECT_NEAR(timer.getAverageRFR(), 60.0f, 2.0f);
    EXPECT_NEAR(timer.getAverageLFR(), 30.0f, 1.0f);
    EXPECT_EQ(timer.getRenderFrames(), 180u);
    // The stored ticks match a fresh reading because the clock has not moved since the last
    // update.
    EXPECT_EQ(timer.getTicks(), timer.getTicksNow());
    EXPECT_NEAR(timer.getTime(), 3.0f, 0.01f);
}

}  // namespace
