// Animation playback: the stepping of every type, timing and speed, selection, status, hot
// spots, and stored records whose bytes lie outside the frame-time table.
#include <gtest/gtest.h>

#include "graphics/sprite/animation_playback.h"
#include "graphics/sprite/sprite_hot_spot.h"

#include <Kestrova/Sprite.h>

#include <cstring>
#include <vector>

using namespace Kestrova;

namespace {

// Hands out a fixed list of numbers in order and starts over at its end, which makes random
// playback predictable. The position carries on between calls, so tests sharing one instance
// depend on how many numbers were drawn before. An empty list yields 0.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<unsigned> values = {}) : values(std::move(values)) {}
    unsigned next() override { return values.empty() ? 0 : values[at++ % values.size()]; }

private:
    std::vector<unsigned> values;
    size_t at = 0;
};

// Builds a record whose frame count just covers the last frame. Every column of the time table
// gets the same duration, so timing does not depend on the frame reached.
AnimationRecord animation(eSpriteType type, int first, int last, uint16_t ms = 100) {
    AnimationRecord record;
    record.setType(uint8_t(type));
    record.setFrameCount(last + 1);
    record.setFirst(first);
    record.setLast(last);
    for (int column = 0; column < AnimationRecord::MAX_FRAMES; ++column) record.setFrameTime(column, ms);
    return record;
}

// The frames visited over `steps` steps, starting from `start`.
std::vector<int> walk(const AnimationRecord& record, int start, int steps, RandomSource& random) {
    std::vector<int> frames;
    // The direction lives outside the loop because a ping-pong needs it from one step to the next:
    // frame 3 alone does not tell whether 4 or 2 follows.
    int frame = start, step = 1;
    for (int i = 0; i < steps; ++i) frames.push_back(frame = nextFrame(record, frame, step, random));
    return frames;
}

}  // namespace

TEST(AnimationPlayback, EachTypeStepsThroughItsFrames) {
    // For the range 2..4 these give 2 + 1, 2 + 2 and 2 + 2, that is frames 3, 4 and 4. The
    // generator is shared by all rows, so the first random row sees the 7 only if loops,
    // ping-pongs and one-shots draw nothing.
    ScriptedRandom random({7, 2, 5});
    struct Case {
        eSpriteType type;
        int first, last, start;
        std::vector<int> expected;
    } cases[] = {
        {ST_LOOP, 1, 3, 1, {2, 3, 1, 2, 3}},
        {ST_PINGPONG, 1, 4, 1, {2, 3, 4, 3, 2, 1, 2}},
        {ST_PINGPONG, 0, 1, 0, {1, 0, 1, 0}},
        {ST_ONESHOT, 0, 2, 0, {1, 2, 2, 2}},
        {ST_ONESHOTREVERSE, 1, 3, 3, {2, 1, 1}},
        {ST_RANDOM, 2, 4, 2, {2 + 7 % 3, 2 + 2 % 3, 2 + 5 % 3}},
        {ST_RANDOM, 3, 3, 3, {3, 3}},
        {eSpriteType(3), 0, 4, 2, {2, 2}},  // an unknown type never moves
    };
    for (const Case& c : cases) {
        EXPECT_EQ(walk(animation(c.type, c.first, c.last), c.start, int(c.expected.size()), random), c.expected)
            << "type " << c.type << " range " << c.first << ".." << c.last;
    }
}

TEST(AnimationPlayback, PingPongOverOneFrameStaysOnIt) {
    ScriptedRandom random;
    // With first and last equal, both turning points coincide. Frame 0 would show a step to -1,
    // and frame 5 a step to either side.
    for (int frame : {0, 5}) {
        AnimationRecord single = animation(ST_PINGPONG, frame, frame);
        EXPECT_EQ(walk(single, frame, 4, random), std::vector<int>(4, frame));
    }
}

TEST(AnimationPlayback, FramesStepOnlyAfterTheirTimeScaledBySpeed) {
    ScriptedRandom random;
    AnimationRecord loop = animation(ST_LOOP, 0, 3, 100);
    AnimationPlayback playback;
    playback.currentFrame = 0;

    EXPECT_FALSE(advancePlayback(loop, playback, 1000, random));  // the first tick starts the clock
    // The first call only records the time, so a late first tick does not skip a frame.
    EXPECT_EQ(playback.lastStepTime, 1000u);
    EXPECT_FALSE(advancePlayback(loop, playback, 1100, random));  // exactly the frame time: not yet
    EXPECT_TRUE(advancePlayback(loop, playback, 1101, random));
    EXPECT_EQ(playback.currentFrame, 1);
    // The clock restarts at the time of the tick, 1101, and not at the due time 1100; the extra
    // millisecond is dropped.
    EXPECT_EQ(playback.lastStepTime, 1101u);

    playback.speed = 2.0f;  // a 100 ms frame lasts 50 ms
    // 1151 - 1101 is exactly the halved duration of 50, and the elapsed time must be greater than
    // that.
    EXPECT_FALSE(advancePlayback(loop, playback, 1151, random));
    EXPECT_TRUE(advancePlayback(loop, playback, 1152, random));
    EXPECT_EQ(playback.currentFrame, 2);

    playback.playState = GS_PAUSED;
    EXPECT_FALSE(advancePlayback(loop, playback, 5000, random));
    EXPECT_EQ(playback.currentFrame, 2);

    EXPECT_EQ(frameDuration(100, 0.5f), 200u);
    // The quotient is far beyond any integer type, so the duration is capped before it is
    // converted.
    EXPECT_EQ(frameDuration(65535, 1e-30f), uint64_t(UINT32_MAX));
}

TEST(AnimationPlayback, OneShotEndsWithStatus16AndReselectionRestartsIt) {
    ScriptedRandom random;
    AnimationRecord table[2] = {animation(ST_ONESHOT, 0, 2, 10), animation(ST_ONESHOTREVERSE, 1, 3, 10)};
    AnimationPlayback playback;
    // -1 stands for no selection yet; selectAnimation updates this variable along with the
    // playback.
    int current = -1;
    EXPECT_EQ(playbackStatus(nullptr, playback), GS_NONE);

    selectAnimation(table, 0, current, playback);
    ASSERT_EQ(current, 0);
    EXPECT_EQ(playback.currentFrame, 0);
    // Ticks 11 ms apart always exceed the 10 ms frame time. The tick at 100 starts the clock, 111
    // and 122 step to frames 1 and 2, and the later ones stay on the last frame.
    for (uint64_t now = 100; now < 200; now += 11) advancePlayback(table[0], playback, now, random);
    EXPECT_EQ(playback.currentFrame, 2);
    EXPECT_EQ(playbackStatus(&table[0], playback), GS_ONESHOT_END);
    playback.playState = GS_PAUSED;
    // Having ended takes precedence over being paused.
    EXPECT_EQ(playbackStatus(&table[0], playback), GS_ONESHOT_END);
    playback.playState = GS_ENABLED;

    // Selecting the same animation again rewinds it only because it has ended. The clock returns
    // to 0, so the next tick starts it anew.
    selectAnimation(table, 0, current, playback);
    EXPECT_EQ(playback.currentFrame, 0);
    EXPECT_EQ(playback.lastStepTime, 0u);
    EXPECT_EQ(playbackStatus(&table[0], playback), GS_ENABLED);

    // Selecting the running animation again changes nothing.
    playback.currentFrame = 1;
    playback.lastStepTime = 42;
    selectAnimation(table, 0, current, playback);
    EXPECT_EQ(playback.currentFrame, 1);
    EXPECT_EQ(playback.lastStepTime, 42u);

    selectAnimation(table, 1, current, playback);
    EXPECT_EQ(playback.currentFrame, 3) << "a reverse one-shot starts at its last frame";
    playback.currentFrame = 1;
    // A reverse one-shot runs from 3 down to 1, so its end is the first frame of the range.
    EXPECT_EQ(playbackStatus(&table[1], playback), GS_ONESHOT_END);
}

TEST(AnimationPlayback, SelectionKeepsAFrameInsideTheNewRange) {
    AnimationRecord table[2] = {animation(ST_LOOP, 0, 5), animation(ST_PINGPONG, 2, 4)};
    AnimationPlayback playback;
    int current = -1;
    selectAnimation(table, 0, current, playback);
    playback.currentFrame = 3;
    // Pretends the old animation was running backwards; a newly selected one has to begin forwards
    // even when the frame is kept.
    playback.pingPongStep = -1;
    selectAnimation(table, 1, current, playback);
    EXPECT_EQ(playback.currentFrame, 3);
    EXPECT_EQ(playback.pingPongStep, 1);
    playback.currentFrame = 5;
    // The detour through table[0] is needed, as selecting the running animation again would do
    // nothing. Frame 5 is valid in 0..5 and survives, then falls outside 2..4 and becomes 2.
    selectAnimation(table, 0, current, playback);
    selectAnimation(table, 1, current, playback);
    EXPECT_EQ(playback.currentFrame, 2);
}

TEST(AnimationPlayback, StoredBytesBeyondTheFrameTableAreClampedAtUse) {
    uint8_t stored[AnimationRecord::SIZE] = {};
    stored[6] = ST_PINGPONG;
    stored[7] = 250;  // frame count
    stored[8] = 200;  // first
    stored[9] = 255;  // last
    AnimationRecord record = AnimationRecord::fromBytes(stored);
    // The limits are applied when a value is read. A count of 250 reads as 123 and both frame
    // indexes as 122, the last column of the time table.
    EXPECT_EQ(record.frameCount(), 123);
    EXPECT_EQ(record.first(), 122);
    EXPECT_EQ(record.last(), 122);
    EXPECT_EQ(record.frameTime(255), record.frameTime(122));
    EXPECT_EQ(record.frameTime(-3), record.frameTime(0));

    ScriptedRandom random;
    // Starts on the last column, where a single unclamped step forward would leave the table.
    for (eSpriteType type : {ST_LOOP, ST_PINGPONG, ST_ONESHOT, ST_ONESHOTREVERSE, ST_RANDOM}) {
        record.setType(uint8_t(type));
        for (int frame : walk(record, 122, 5, random)) {
            EXPECT_GE(frame, 0);
            EXPECT_LT(frame, AnimationRecord::MAX_FRAMES);
        }
    }

    uint8_t back[AnimationRecord::SIZE];
    // The loop above left ST_RANDOM in the type byte, so it is put back before the comparison with
    // the original bytes.
    record.setType(ST_PINGPONG);
    record.toBytes(back);
    EXPECT_EQ(std::memcmp(back, stored, sizeof back), 0) << "the stored bytes stay as they are";
}

TEST(SpriteHotSpot, EncodesResolvesAndReadsBack) {
    using namespace SpriteHotSpot;
    // Centre and far edge (offset -1) on 32 x 48 frames.
    EXPECT_EQ(resolve(encode(0x61000000), 32), 16);
    // A far-edge offset counts from the frame size: 48 - 1 = 47.
    EXPECT_EQ(resolve(encode(0x60FFFFFF), 48), 47);
    EXPECT_EQ(toInterface(encode(0x61000005)), 0x61000005);
    EXPECT_EQ(uint32_t(toInterface(encode(0x60FFFFFF))), 0x60FFFFFFu);
    EXPECT_EQ(toInterface(encode(0x61000000 | 5000)), 0x61000000 | 4095) << "offsets are clamped to 13 bits";

    // A plain number shares its 16 bits with the packed forms and survives only while bits 13 and
    // 14 are equal, as in 8191 (both 0) or 24576 (both 1). Numbers beyond 16 bits are clamped
    // first, so 40000 reads back as 32767.
    struct Plain {
        int32_t value;
        int32_t readBack;
    } plains[] = {
        {7, 7}, {-7, -7}, {8191, 8191}, {-8192, -8192}, {24576, 24576}, {-24577, -24577},
        {40000, 32767}, {-40000, -32768},
        {9000, 0x61000000 | (9000 - 8192)},  // bits 13 and 14 read 01: a centre value
        {-8193, int32_t(0x60FFFFFF)},    // 01 and 10: a far-edge value, offset -1
    };
    for (const Plain& p : plains) EXPECT_EQ(toInterface(encode(p.value)), p.readBack) << p.value;
    EXPECT_EQ(resolve(encode(-7), 32), -7);
    // Adding 5 to the largest int would overflow, so the sum is held at the maximum.
    EXPECT_EQ(resolve(encode(0x60000005), INT32_MAX), INT32_MAX) << "a stored frame size may be that large";

    // Top bytes 0x62 and 0x6F are refused, while 0x61, 0x70 and a negative number pass.
    EXPECT_TRUE(isRefused(0x62000000));
    EXPECT_TRUE(isRefused(0x6F123456));
    EXPECT_FALSE(isRefused(0x61000000));
    EXPECT_FALSE(isRefused(0x70000000));
    EXPECT_FALSE(isRefused(-1));
}
