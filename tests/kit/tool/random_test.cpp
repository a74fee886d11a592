/*
 * Holds the tool's random generators to fixed output for fixed seeds, so a change in their
 * arithmetic shows at once. State lives either in the tool or in variables the caller passes in,
 * and the tests check that draws from one do not move the other. Seeding comes before the draws
 * whose values are compared.
 */
#include "tool_fixture.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

using RandomGenerators = ToolTest;

// Seeding fills both variables, and each draw advances the caller's state, so the order of the
// expected values matters.
TEST_F(RandomGenerators, PcgGivesThePublishedDemonstrationStream) {
    uint64_t state = 0, inc = 0;
    tool().randSeedPCG(42, 54, &state, &inc);
    for (unsigned expected : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}) {
        EXPECT_EQ(tool().randPCG(&state, &inc), expected);
    }
}

// Null pointers, or none, select the built-in stream. The draws alternate, so shared state would
// make one stream skip values.
TEST_F(RandomGenerators, PcgBuiltInStreamIsSeparateFromCallerStreams) {
    uint64_t state = 0, inc = 0;
    tool().randSeedPCG(42, 54, nullptr, nullptr);
    tool().randSeedPCG(42, 54, &state, &inc);
    EXPECT_EQ(tool().randPCG(), 0xa15c02b7u);
    EXPECT_EQ(tool().randPCG(&state, &inc), 0xa15c02b7u);
    EXPECT_EQ(tool().randPCG(), 0x7b47f409u);
    EXPECT_EQ(tool().randPCG(&state, &inc), 0x7b47f409u);
}

TEST_F(RandomGenerators, CmwcFollowsItsDefinitionAcrossTheTableWrap) {
    // A fresh tool box has never drawn, so its carry is still the initial one.
    tool().randSeedMWC(12345);
    for (unsigned expected : {0xf2370371u, 0x9ed7b4ecu, 0x4b72b17bu, 0xbff0ce3eu}) EXPECT_EQ(tool().randMWC(), expected);
    // With the four draws above this makes 4096, one full pass over the generator's table, so the
    // next values are built from entries it has already replaced.
    for (int i = 0; i < 4092; ++i) tool().randMWC();
    for (unsigned expected : {0x3a5d8c7du, 0xf1156b31u, 0x48c5f67du, 0x96328a58u}) EXPECT_EQ(tool().randMWC(), expected);
}

// Seeding refills the table but not the carry, which the first eight draws have changed. The same
// seed therefore gives another sequence the second time.
TEST_F(RandomGenerators, CmwcReseedKeepsTheCarry) {
    tool().randSeedMWC(7);
    unsigned first[8], second[8];
    for (unsigned& value : first) value = tool().randMWC();
    tool().randSeedMWC(7);
    for (unsigned& value : second) value = tool().randMWC();
    EXPECT_FALSE(std::equal(std::begin(first), std::end(first), std::begin(second)));
}

TEST_F(RandomGenerators, WellFollowsItsDefinitionAndCallerStatesAreIndependent) {
    unsigned state[16], index = 0;
    tool().randSeedWELL(12345, state);
    tool().randSeedWELL(12345, nullptr);
    unsigned outputs[20];
    for (unsigned& value : outputs) value = tool().randWELL(&index, state);
    // The state has 16 words, so outputs 16 and 19 come after the index has wrapped around.
    EXPECT_EQ(outputs[0], 0xd09da85au);
    EXPECT_EQ(outputs[1], 0x468cbbebu);
    EXPECT_EQ(outputs[2], 0xb135f7a9u);
    EXPECT_EQ(outputs[3], 0x3e1e7fc2u);
    EXPECT_EQ(outputs[16], 0x5807e679u);
    EXPECT_EQ(outputs[19], 0xfccc9d6fu);
    // The built-in state, seeded alike, was not advanced by the caller's draws.
    for (unsigned expected : outputs) EXPECT_EQ(tool().randWELL(), expected);
}

TEST_F(RandomGenerators, RealOutputsStayWithinZeroAndOne) {
    uint64_t state = 0, inc = 0;
    unsigned well[16], index = 0;
    tool().randSeedPCG(1, 2, &state, &inc);
    tool().randSeedWELL(3, well);
    for (int i = 0; i < 10000; ++i) {
        for (double value : {tool().randRealMWC(), tool().randRealPCG(&state, &inc), tool().randRealWELL(&index, well)}) {
            ASSERT_GE(value, 0.0);
            // One is allowed because the divisor is 4294967295, the largest draw itself, and not 2
            // to the power of 32.
            ASSERT_LE(value, 1.0);
        }
    }
    // Seeding again makes the first draw known: 2707161783 divided by 4294967295, about 0.6303.
    tool().randSeedPCG(42, 54, &state, &inc);
    EXPECT_DOUBLE_EQ(tool().randRealPCG(&state, &inc), 0xa15c02b7u / 4294967295.0);
}
