#pragma once
// Which frames of an animated picture a time range samples. The picture's frames have delays
// in ms (each at least 1); n frames are spread evenly over [start, start + length), each the
// frame shown at its time, so a frame can be picked several times and short frames skipped.
#include <cstdint>

#include <Kestrova/Memory.h>

namespace EditorZov {

// The sampled range of an animation of those delays: a start at or past the end becomes the
// last millisecond; a length of 0 or less, or one running past the end, becomes the rest.
struct AnimationRange {
    int64_t total = 0;
    int64_t start = 0;
    int64_t length = 1;
};
AnimationRange planAnimationRange(const Kestrova::vector<int32_t>& delays, int64_t startMs, int64_t lengthMs);

// The n frame indices (into delays) and their display times in ms, which add up to the length.
void pickAnimationFrames(const Kestrova::vector<int32_t>& delays, const AnimationRange& range, int n,
                         Kestrova::vector<int32_t>& indices, Kestrova::vector<int32_t>& durations);

}  // namespace EditorZov
