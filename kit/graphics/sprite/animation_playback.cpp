/*
 * Steps a sprite through the frames of its current animation. On each tick advancePlayback decides
 * whether the frame's time is over, and nextFrame then picks the one to follow. selectAnimation
 * sets lastStepTime back to 0, which makes the next tick start the clock.
 */
#include "graphics/sprite/animation_playback.h"

#include <Kestrova/Sprite.h>

#include <cstdint>

namespace Kestrova {

int nextFrame(const AnimationRecord& animation, int frame, int& pingPongStep, RandomSource& random) {
    const int first = animation.first();
    const int last = animation.last();
    switch (animation.type()) {
        case ST_LOOP: return frame < last ? frame + 1 : first;
        case ST_PINGPONG:
            // A range of one frame has nowhere to turn: the animation stands on that frame.
            if (first >= last) return first;
            // With a range of 2 to 4, frame 4 and step 1 give 5, which is past the end: the step
            // becomes -1 and frame 3 follows, so an end frame is not shown twice.
            frame += pingPongStep;
            if (frame < first) {
                pingPongStep = 1;
                return first + 1;
            }
            if (frame > last) {
                pingPongStep = -1;
                return last - 1;
            }
            return frame;
        case ST_ONESHOT: return frame < last ? frame + 1 : frame;
        case ST_ONESHOTREVERSE: return frame > first ? frame - 1 : frame;
        case ST_RANDOM: return first < last ? first + int(random.next() % unsigned(last - first + 1)) : first;
        default: return frame;
    }
}

// A 500 ms frame at speed 2 lasts 250 ms. A tiny speed can give a quotient too large for the
// integer type, so the result is capped before the cast.
uint64_t frameDuration(uint16_t ms, float speed) {
    double duration = double(ms) / double(speed);
    return duration < double(UINT32_MAX) ? uint64_t(duration) : uint64_t(UINT32_MAX);
}

bool advancePlayback(const AnimationRecord& animation, AnimationPlayback& playback, uint64_t now, RandomSource& random) {
    if (playback.currentFrame < 0) return false;
    if (playback.lastStepTime == 0) playback.lastStepTime = now;
    if (playback.playState == GS_PAUSED) return false;
    // The time must be exceeded, not just reached: a 500 ms frame begun at 1000 steps at 1501 at
    // the earliest.
    if (playback.lastStepTime + frameDuration(animation.frameTime(playback.currentFrame), playback.speed) >= now)
        return false;
    // Counting restarts from now, so a late tick moves one frame only and does not catch up.
    playback.lastStepTime = now;
    playback.currentFrame = nextFrame(animation, playback.currentFrame, playback.pingPongStep, random);
    return true;
}

bool standsOnEnd(const AnimationRecord& animation, int frame) {
    if (animation.type() == ST_ONESHOT) return frame == animation.last();
    if (animation.type() == ST_ONESHOTREVERSE) return frame == animation.first();
    return false;
}

void selectAnimation(const AnimationRecord* table, int index, int& current, AnimationPlayback& playback) {
    const AnimationRecord& chosen = table[index];
    // Selecting the current animation again changes nothing, except that a finished one-shot
    // starts over.
    if (index == current && !standsOnEnd(chosen, playback.currentFrame)) return;
    if (chosen.type() == ST_ONESHOTREVERSE)
        playback.currentFrame = chosen.last();
    else if (chosen.type() == ST_ONESHOT || playback.currentFrame < chosen.first() ||
             playback.currentFrame > chosen.last())
        playback.currentFrame = chosen.first();
    current = index;
    playback.lastStepTime = 0;
    playback.pingPongStep = 1;
}

eGeneralStatus playbackStatus(const AnimationRecord* current, const AnimationPlayback& playback) {
    if (!current) return GS_NONE;
    if (standsOnEnd(*current, playback.currentFrame)) return GS_ONESHOT_END;
    return static_cast<eGeneralStatus>(playback.playState);
}

}  // namespace Kestrova
