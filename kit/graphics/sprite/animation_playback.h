#pragma once
// How a sprite moves through the frames of its current animation: the stepping rule of
// each animation type, the timing of a logic tick, selection and the status it reports.
#include "graphics/sprite/animation_record.h"

#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {

struct AnimationPlayback {
    int currentFrame = -1;
    int pingPongStep = 1;
    uint64_t lastStepTime = 0;  // timer milliseconds of the last frame change; 0 = not started
    int playState = GS_ENABLED;
    float speed = 1.0f;
};

// The random numbers that random animations draw from.
class RandomSource {
public:
    virtual unsigned next() = 0;

protected:
    ~RandomSource() = default;
};

// The frame after `frame` by the animation's type; a ping-pong animation also turns
// `pingPongStep` at the ends of its range.
int nextFrame(const AnimationRecord& animation, int frame, int& pingPongStep, RandomSource& random);

// How long a frame of `ms` milliseconds lasts at `speed` (above 0).
uint64_t frameDuration(uint16_t ms, float speed);

// One logic tick at `now` (timer milliseconds): the frame steps once the current one has
// lasted longer than its time. True when it stepped.
bool advancePlayback(const AnimationRecord& animation, AnimationPlayback& playback, uint64_t now, RandomSource& random);

// A one-shot on its last frame or a reverse one-shot on its first.
bool standsOnEnd(const AnimationRecord& animation, int frame);

// Makes `index` the current animation by the selection rules; `current` is the index of the
// current animation, -1 for none.
void selectAnimation(const AnimationRecord* table, int index, int& current, AnimationPlayback& playback);

// 0 without animation, 16 for a one-shot standing on its end, else the play state.
eGeneralStatus playbackStatus(const AnimationRecord* current, const AnimationPlayback& playback);

}  // namespace Kestrova
