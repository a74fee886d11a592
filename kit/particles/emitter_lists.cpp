// An emitter's small lists (bursts, colour and scale keys, sub-emitter rules, tint palette)
// and the two lookup tables drawn from the keys.
#include "particles/emitter_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

// Replaces an emitter's lists as a whole. Each setter checks the new list before it touches the
// emitter, so a refused list returns false and leaves the old one in place. Colour and scale keys
// are clamped and sorted on a copy, stored, then sampled through locateKey into 256-entry tables
// indexed by life position. Changes that can alter how particles look also drop the cached bounds.
static constexpr size_t kBurstLimit = 16;
static constexpr size_t kKeyLimit = 8;
static constexpr size_t kSubEmitterLimit = 8;
static constexpr size_t kPaletteLimit = 16;
static constexpr float kScaleLimit = 10000.0f;

bool isValidBurst(float time, int count) {
    return std::isfinite(time) && time >= 0.0f && time <= 86400.0f && count >= 1 && count <= kParticlePoolLimit;
}

// The trigger is a bit mask that triggerSubEmitters tests with &, so 3 answers to both bits and 0
// would never fire.
bool isValidSubEmitter(int preset, int trigger, float probability, float velocityInheritance) {
    const ParticlePresetDesc* desc = findParticlePresetDesc(preset);
    return desc && desc->oneShot && trigger >= 1 && trigger <= 3 && std::isfinite(probability) && probability >= 0.0f &&
           probability <= 1.0f && std::isfinite(velocityInheritance) && velocityInheritance >= 0.0f &&
           velocityInheritance <= 10000.0f;
}

// Sorted by time, equal times in the order given; times clamped to 0..1 first.
template <class Key>
static bool normaliseKeys(vector<Key>& keys) {
    if (keys.size() > kKeyLimit) return false;
    for (Key& k : keys) {
        // Infinite times are refused, not clamped, and a NaN would break the ordering that the
        // sort needs.
        if (!std::isfinite(k.time)) return false;
        k.time = std::clamp(k.time, 0.0f, 1.0f);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    return true;
}

// The pair of keys around life position t and the blend factor between them; `single` tells
// that t lies at or beyond an end so only keys[index] counts.
template <class Key>
static void locateKey(const vector<Key>& keys, float t, size_t& index, float& f, bool& single) {
    // The keys must be sorted and not empty, as keys[0] is read at once; the setters put in
    // defaults for an empty list.
    const size_t n = keys.size();
    single = true;
    f = 0.0f;
    if (n == 1 || t <= keys[0].time) {
        index = 0;
        return;
    }
    if (t >= keys[n - 1].time) {
        index = n - 1;
        return;
    }
    // Stops at the first key whose successor is at or after t. With times 0, 0.5, 0.5, 1, t = 0.5
    // gives j = 0 and f = 1, the first of the twins, while any later t starts from the second:
    // equal times make a hard step.
    size_t j = 0;
    while (j + 1 < n && !(t <= keys[j + 1].time)) ++j;
    index = j;
    single = false;
    const float span = keys[j + 1].time - keys[j].time;
    // Keys closer than this count as a step to the later one, which avoids dividing by almost
    // nothing.
    f = span > 0.0001f ? std::clamp((t - keys[j].time) / span, 0.0f, 1.0f) : 1.0f;
}

static uint8_t blendChannel(uint8_t a, uint8_t b, float f) {
    // The added 0.5 makes the cast round to nearest: 255 to 0 at f = 0.5 gives 128.
    const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * f + 0.5f;
    return static_cast<uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
}

void ParticleEmitter::PIMPL::rebuildColorLut() {
    for (int i = 0; i < 256; ++i) {
        size_t j;
        float f;
        bool single;
        // Entry i stands for i / 255, so entries 0 and 255 fall exactly on the ends. With the
        // default keys entry 51 has f = 0.2 and alpha 204.
        locateKey(colorKeys, static_cast<float>(i) / 255.0f, j, f, single);
        if (single) {
            colorLut[i] = colorKeys[j].color;
            continue;
        }
        const SDL_Color& a = colorKeys[j].color;
        const SDL_Color& b = colorKeys[j + 1].color;
        colorLut[i] = {blendChannel(a.r, b.r, f), blendChannel(a.g, b.g, f), blendChannel(a.b, b.b, f),
                       blendChannel(a.a, b.a, f)};
    }
}

void ParticleEmitter::PIMPL::rebuildScaleLut() {
    for (int i = 0; i < 256; ++i) {
        size_t j;
        float f;
        bool single;
        locateKey(scaleKeys, static_cast<float>(i) / 255.0f, j, f, single);
        const float a = scaleKeys[j].scale;
        // When single is set, j may be the last key, so j + 1 must not be read.
        scaleLut[i] = single ? a : a + (scaleKeys[j + 1].scale - a) * f;
    }
}

bool ParticleEmitter::setBursts(const vector<ParticleBurst>& list) {
    if (list.size() > kBurstLimit) return false;
    for (const ParticleBurst& b : list)
        if (!isValidBurst(b.time, b.count)) return false;
    PIMPL& p = emitterPart(*this);
    p.bursts = list;
    std::stable_sort(p.bursts.begin(), p.bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    // True only while the clock has not moved; a list set on a running emitter clears it.
    p.cycleStart = p.elapsed <= 0.0f;
    return true;
}

bool ParticleEmitter::setColorKeys(const vector<ParticleColorKey>& list) {
    vector<ParticleColorKey> keys = list;
    if (keys.empty()) keys = {{0.0f, {255, 255, 255, 255}}, {1.0f, {255, 255, 255, 0}}};
    if (!normaliseKeys(keys)) return false;
    PIMPL& p = emitterPart(*this);
    // The table is drawn from the stored keys, so they must be in place before the rebuild.
    p.colorKeys = std::move(keys);
    p.rebuildColorLut();
    p.invalidateBounds();
    return true;
}

static bool isValidScale(float s) { return std::isfinite(s) && s >= 0.0f && s <= kScaleLimit; }

bool ParticleEmitter::setScaleKeys(const vector<ParticleScaleKey>& list) {
    vector<ParticleScaleKey> keys = list;
    if (keys.empty()) keys = {{0.0f, 1.0f}, {1.0f, 0.5f}};
    for (const ParticleScaleKey& k : keys)
        if (!isValidScale(k.scale)) return false;
    if (!normaliseKeys(keys)) return false;
    PIMPL& p = emitterPart(*this);
    p.scaleKeys = std::move(keys);
    p.rebuildScaleLut();
    p.invalidateBounds();
    return true;
}

bool ParticleEmitter::setScaleRamp(float start, float end) {
    if (!isValidScale(start) || !isValidScale(end)) return false;
    return setScaleKeys({{0.0f, start}, {1.0f, end}});
}

bool ParticleEmitter::setSubEmitters(const vector<ParticleSubEmitter>& rules) {
    if (rules.size() > kSubEmitterLimit) return false;
    for (const ParticleSubEmitter& r : rules)
        if (!isValidSubEmitter(r.preset, r.trigger, r.probability, r.velocityInheritance)) return false;
    // Order matters: triggerSubEmitters walks the rules in turn and stops when the spawn queue is
    // full, so earlier rules win.
    emitterPart(*this).subEmitters = rules;
    return true;
}

bool ParticleEmitter::setTintPalette(const vector<SDL_Color>& colors) {
    if (colors.size() > kPaletteLimit) return false;
    PIMPL& p = emitterPart(*this);
    if (colors.empty())
        p.tintPalette = {{255, 255, 255, 255}};
    else
        p.tintPalette = colors;
    p.invalidateBounds();
    return true;
}

const vector<ParticleBurst>& ParticleEmitter::getBursts() const { return emitterPart(*this).bursts; }
const vector<ParticleColorKey>& ParticleEmitter::getColorKeys() const { return emitterPart(*this).colorKeys; }
const vector<ParticleScaleKey>& ParticleEmitter::getScaleKeys() const { return emitterPart(*this).scaleKeys; }
const vector<ParticleSubEmitter>& ParticleEmitter::getSubEmitters() const { return emitterPart(*this).subEmitters; }
const vector<SDL_Color>& ParticleEmitter::getTintPalette() const { return emitterPart(*this).tintPalette; }
// Points at the emitter's own 256 entries, which a later key change rewrites in place.
const SDL_Color* ParticleEmitter::getColorTable() const { return emitterPart(*this).colorLut; }
const float* ParticleEmitter::getScaleTable() const { return emitterPart(*this).scaleLut; }

}  // namespace Kestrova
