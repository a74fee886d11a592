/*
 * Checks lightHash and lightAnimationFactor against fixed numbers, a table of cases read from a
 * data file, and levels worked out from the hash itself. Time, seed and rate come in as arguments,
 * so no clock is involved and the tests share no state.
 */
#include "graphics/lighting/light_animation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace Kestrova;

TEST(LightAnimation, HashIsLowbias32) {
    EXPECT_EQ(lightHash(0), 0u);
    EXPECT_EQ(lightHash(1), 0x688990C0u);
    EXPECT_EQ(lightHash(0xFFFFFFFFu), 0x6768824Au);
}

TEST(LightAnimation, FactorsMatchAnIndependentPortOfTheFormulas) {
    std::ifstream in(std::string(KESTROVA_TEST_DATA) + "/lighting/animation_factors.txt");
    ASSERT_TRUE(in);
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int animation = 0;
        float rate = 0, expected = 0;
        uint32_t seed = 0;
        uint64_t timeMs = 0;
        // A malformed line ends the test here, so a half-read case is never compared.
        ASSERT_TRUE(fields >> animation >> rate >> seed >> timeMs >> expected) << line;
        EXPECT_NEAR(lightAnimationFactor(animation, rate, seed, timeMs), expected, 1e-6f) << line;
        ++cases;
    }
    // Without this, a data file holding nothing but comments would pass.
    EXPECT_GT(cases, 100);
}

TEST(LightAnimation, PulseRunsOneCyclePerRateAndStaysInRange) {
    // Seed 0 starts the pulse at its middle, rising: full a quarter cycle in, dark at three quarters.
    EXPECT_FLOAT_EQ(lightAnimationFactor(1, 2.0f, 0, 0), 0.5f);
    // Rate 2 makes a cycle of 500 ms, so 125 ms is a quarter of it.
    EXPECT_NEAR(lightAnimationFactor(1, 2.0f, 0, 125), 1.0f, 1e-6f);
    EXPECT_NEAR(lightAnimationFactor(1, 2.0f, 0, 375), 0.0f, 1e-6f);
    EXPECT_NEAR(lightAnimationFactor(1, 2.0f, 0, 500), 0.5f, 1e-6f);
    for (int animation : {1, 2, 3})
        for (uint64_t t = 0; t < 5000; t += 37) {
            const float factor = lightAnimationFactor(animation, 3.3f, 0xABCDu, t);
            EXPECT_GE(factor, 0.0f);
            EXPECT_LE(factor, 1.0f);
        }
}

TEST(LightAnimation, StillWithoutAnimationOrRate) {
    // A factor of 1 leaves the light at full strength; a negative rate counts as none.
    EXPECT_EQ(lightAnimationFactor(0, 5.0f, 3, 1234), 1.0f);
    EXPECT_EQ(lightAnimationFactor(2, 0.0f, 3, 1234), 1.0f);
    EXPECT_EQ(lightAnimationFactor(3, -2.0f, 3, 1234), 1.0f);
}

TEST(LightAnimation, FlickerHoldsItsRandomLevelsAtWholeSteps) {
    // At a whole step the flicker stands exactly on that step's level, and different seeds
    // pick different levels.
    const uint32_t seedHash = lightHash(42);
    // Dividing by 2^32 maps the hash to 0..1. At rate 1 a step lasts 1000 ms, so 7000 ms is step
    // 7.
    const float level7 = float(lightHash(seedHash ^ 7u)) * (1.0f / 4294967296.0f);
    EXPECT_FLOAT_EQ(lightAnimationFactor(2, 1.0f, 42, 7000), level7);
    EXPECT_NE(lightAnimationFactor(2, 1.0f, 42, 7000), lightAnimationFactor(2, 1.0f, 43, 7000));
}
