// Interpolating the ramp's swatches from the colour keys.
#include "editors/effects_colour_ramp.h"

using namespace Kestrova;

namespace {

// Walks the keys to the first one at or past the position and blends each channel from the key
// before it. The added 0.5 makes the truncating cast round: 10 to 21 at share 0.5 gives 16.
uint8_t channelBetween(uint8_t from, uint8_t to, float share) {
    return static_cast<uint8_t>((static_cast<float>(to) - static_cast<float>(from)) * share +
                                static_cast<float>(from) + 0.5f);
}

}  // namespace

SDL_Color colourRampAt(const vector<ParticleColorKey>& keys, float t) {
    const SDL_Color white{255, 255, 255, 255};
    if (keys.empty()) return white;
    if (t <= keys.front().time) return keys.front().color;
    for (size_t j = 1; j < keys.size(); ++j) {
        // Every key passed over lies before t, so a.time < t <= b.time and share stays within 0 to
        // 1.
        if (keys[j].time < t) continue;
        const ParticleColorKey& a = keys[j - 1];
        const ParticleColorKey& b = keys[j];
        const float span = b.time - a.time;
        const float share = span > 0 ? (t - a.time) / span : 0.0f;
        return SDL_Color{channelBetween(a.color.r, b.color.r, share), channelBetween(a.color.g, b.color.g, share),
                         channelBetween(a.color.b, b.color.b, share), 255};
    }
    return keys.back().color;
}
