/*
 * Samples an animation at evenly spaced times. planAnimationRange fits the requested start and
 * length into the total running time, and pickAnimationFrames then looks up the frame on screen at
 * each sample. Both count a delay below 1 as 100 ms and must agree on that, or the samples would
 * drift from the total.
 */
#include "importers/animation_frame_pick.h"

#include <algorithm>

namespace EditorZov {

AnimationRange planAnimationRange(const Kestrova::vector<int32_t>& delays, int64_t startMs, int64_t lengthMs) {
    AnimationRange range;
    for (int32_t delay : delays) range.total += delay < 1 ? 100 : delay;
    if (range.total <= 0) range.total = int64_t(delays.size()) * 100;
    range.start = std::max<int64_t>(startMs, 0);
    if (range.start >= range.total) range.start = range.total - 1;
    // With a total of 300 and a start of 250, a requested length of 100 becomes 50.
    range.length = lengthMs > 0 && range.start + lengthMs <= range.total ? lengthMs : range.total - range.start;
    range.length = std::max<int64_t>(range.length, 1);
    return range;
}

void pickAnimationFrames(const Kestrova::vector<int32_t>& delays, const AnimationRange& range, int n,
                         Kestrova::vector<int32_t>& indices, Kestrova::vector<int32_t>& durations) {
    indices.clear();
    durations.clear();
    if (delays.empty() || n < 1) return;
    int64_t shown = 0;
    for (int i = 1; i <= n; ++i) {
        // Subtracting what is already shown spreads the rounding: 100 ms over 3 frames gives 33,
        // 33 and 34.
        const int64_t duration = std::max<int64_t>(int64_t(i) * range.length / n - shown, 1);
        durations.push_back(int32_t(duration));
        shown += duration;
    }
    for (int j = 0; j < n; ++j) {
        // For delays {50, 50} and 3 samples over 100 ms, the times 0, 33 and 66 pick frames 0, 0
        // and 1.
        int64_t t = n == 1 ? range.start : range.start + int64_t(j) * range.length / n;
        t = std::min(t, range.total - 1);
        int64_t ends = 0;
        int32_t picked = int32_t(delays.size()) - 1;
        for (size_t k = 0; k < delays.size(); ++k) {
            ends += delays[k] < 1 ? 100 : delays[k];
            if (ends > t) {
                picked = int32_t(k);
                break;
            }
        }
        indices.push_back(picked);
    }
}

}  // namespace EditorZov
