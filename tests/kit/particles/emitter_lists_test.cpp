// The emitter's lists and the colour and scale tables sampled from its keys.
#include <cstring>
#include <sstream>

#include "particle_fixture.h"

namespace {

using namespace Kestrova;

TEST_F(ParticleTest, DefaultKeysGiveTheDocumentedTables) {
    ParticleEmitter& e = emitter();
    // Moves away from the defaults first, so that the empty list has to bring them back.
    ASSERT_TRUE(e.setColorKeys({{0.3f, {1, 2, 3, 4}}}));
    ASSERT_TRUE(e.setColorKeys({}));
    ASSERT_EQ(e.getColorKeys().size(), 2u);
    const SDL_Color* colors = e.getColorTable();
    EXPECT_EQ(colors[0].a, 255);
    EXPECT_EQ(colors[0].r, 255);
    EXPECT_EQ(colors[255].a, 0);
    EXPECT_EQ(colors[255].b, 255);
    // Entry i stands for time i / 255. Alpha falls from 255 to 0, so entry 127 holds 255 - 127 =
    // 128.
    EXPECT_EQ(colors[127].a, 128);
    EXPECT_EQ(colors[128].a, 127);
    const float* scales = e.getScaleTable();
    EXPECT_EQ(scales[0], 1.0f);
    EXPECT_EQ(scales[255], 0.5f);
    // Entry 51 is time 0.2, and the default scale from 1 to 0.5 gives 1 - 0.2 * 0.5 = 0.9 there.
    EXPECT_NEAR(scales[51], 0.9f, 1e-6);
}

TEST_F(ParticleTest, KeysAreClampedSortedAndSampled) {
    ParticleEmitter& e = emitter();
    const SDL_Color red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // Given out of order and out of range: the times are clamped to 0 and 1, and the keys sorted
    // by time.
    ASSERT_TRUE(e.setColorKeys({{1.5f, blue}, {-0.5f, red}}));
    ASSERT_EQ(e.getColorKeys().size(), 2u);
    EXPECT_EQ(e.getColorKeys()[0].time, 0.0f);
    EXPECT_EQ(e.getColorKeys()[0].color.r, 255);
    EXPECT_EQ(e.getColorKeys()[1].time, 1.0f);
    EXPECT_EQ(e.getColorKeys()[1].color.b, 255);

    ASSERT_TRUE(e.setColorKeys({{0.4f, {10, 20, 30, 40}}}));
    // A single key applies to the whole life, whatever its time.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(e.getColorTable()[i].g, 20) << i;

    // Equal times make a step: the earlier key holds at that time, the later just after.
    ASSERT_TRUE(e.setColorKeys({{0, red}, {0.5f, red}, {0.5f, blue}, {1, blue}}));
    // No entry falls exactly on 0.5: 127 / 255 is just below it and 128 / 255 just above, so the
    // step lies between the two.
    EXPECT_EQ(e.getColorTable()[127].r, 255);
    EXPECT_EQ(e.getColorTable()[128].b, 255);
    EXPECT_EQ(e.getColorTable()[128].r, 0);
}

TEST_F(ParticleTest, TintPalettesAndBurstsKeepTheirOrder) {
    ParticleEmitter& e = emitter();
    // An empty palette is replaced by one white entry, so there is always a tint to pick from.
    ASSERT_TRUE(e.setTintPalette({}));
    ASSERT_EQ(e.getTintPalette().size(), 1u);
    EXPECT_EQ(e.getTintPalette()[0].r, 255);
    ASSERT_TRUE(e.setTintPalette({{3, 0, 0, 255}, {1, 0, 0, 255}}));
    EXPECT_EQ(e.getTintPalette()[0].r, 3);
    // Bursts are sorted by time, and those with equal times keep the order given: counts 7, 5, 3.
    // The palette above is not sorted.
    ASSERT_TRUE(e.setBursts({{2, 5}, {1, 7}, {2, 3}}));
    const vector<ParticleBurst>& bursts = e.getBursts();
    ASSERT_EQ(bursts.size(), 3u);
    EXPECT_EQ(bursts[0].count, 7);
    EXPECT_EQ(bursts[1].count, 5);
    EXPECT_EQ(bursts[2].count, 3);
}

// The first values of an emitter's stream equal those of the Python model stored beside the
// test data (pcg32_model.py writes pcg32_first_values.txt).
TEST_F(ParticleTest, RandomStreamsMatchTheIndependentModel) {
    std::ifstream in(std::string(KESTROVA_TEST_DATA) + "/particles/pcg32_first_values.txt");
    std::string line;
    int seeds = 0;
    ParticleEmitter& e = emitter();
    ParticleEmitter::PIMPL& p = inside(e);
    // Each line holds a seed, eight draws in decimal and four floats as the hex of their bits.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        unsigned seed;
        fields >> seed;
        ASSERT_TRUE(e.setSeed(seed));
        for (int i = 0; i < 8; ++i) {
            uint32_t expected;
            fields >> expected;
            EXPECT_EQ(p.draw(), expected) << "seed " << seed << " draw " << i;
        }
        // Seeds again so that the ranges start at the beginning of the stream, not after the eight
        // draws.
        ASSERT_TRUE(e.setSeed(seed));
        for (int i = 0; i < 4; ++i) {
            std::string hex;
            fields >> hex;
            const uint32_t bits = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
            const float value = p.randRange(0.0f, 360.0f);
            uint32_t got;
            // Compares bits, so that even a difference in the last place of the float shows.
            std::memcpy(&got, &value, 4);
            EXPECT_EQ(got, bits) << "seed " << seed << " range " << i;
        }
        ++seeds;
    }
    // Also fails when the file is missing, since the loop then never runs.
    EXPECT_EQ(seeds, 4);
}

TEST_F(ParticleTest, EqualBoundsDrawNothingAndSwappedBoundsStillDraw) {
    ParticleEmitter& e = emitter();
    ParticleEmitter::PIMPL& p = inside(e);
    const uint64_t before = p.rngState;
    EXPECT_EQ(p.randRange(3, 3), 3.0f);
    // Equal bounds must leave the stream untouched, or a fixed parameter would shift every random
    // value after it.
    EXPECT_EQ(p.rngState, before);
    for (int i = 0; i < 100; ++i) {
        const float v = p.randRange(5, 1);
        EXPECT_GE(v, 1.0f);
        EXPECT_LE(v, 5.0f);
    }
}

}  // namespace
