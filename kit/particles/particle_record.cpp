// The 728-byte particle record: field offsets, the validator, and the conversions.
#include "particles/particle_record.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <SDL3/SDL_endian.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestrova {

namespace {

// Field offsets.
enum : size_t {
    // Byte positions in the stored format, so moving one makes existing records unreadable. Each
    // list has a fixed area for its full limit: eight colour keys of 8 bytes from 148 end at 212,
    // where COMPANION starts, and eight sub-emitters of 16 bytes from 600 end at 728, the record
    // size. ATTRACTION and ORBIT each cover three floats.
    VERSION = 0, VISUAL = 4, ANIM_INDEX = 8, ANIM_MODE = 12, BLEND = 16, SHAPE = 20, DIRECTION_MODE = 24,
    COLLISION_MODE = 28, MAX_PARTICLES = 32, SHAPE_W = 36, SHAPE_H = 40, RATE = 44, DURATION = 48, LIFE_MIN = 52,
    LIFE_MAX = 56, ANGLE = 60, SPREAD = 64, SPEED_MIN = 68, SPEED_MAX = 72, GRAVITY_X = 76, GRAVITY_Y = 80,
    DAMPING = 84, ATTRACTION = 88, ORBIT = 100, RESPONSE = 112, ROTATION = 116, SPIN = 120, POS_X = 124,
    POS_Y = 128, SEED = 132, VISIBLE = 136, LOOP = 140, COLOR_COUNT = 144, COLORS = 148, COMPANION = 212,
    PRESET = 276, ALIGN = 280, STRETCH = 284, TURBULENCE = 288, TINT_COUNT = 292, TINTS = 296, GLOW = 360,
    GLOW_INTENSITY = 364, DISTANCE = 368, INHERITANCE = 372, VELOCITY_LIMIT = 376, SIM_SCALE = 380, WARM_UP = 384,
    LOCAL_SPACE = 388, DRAW_ORDER = 392, SCALE_COUNT = 396, SCALES = 400, BURST_COUNT = 464, BURSTS = 468,
    SUB_COUNT = 596, SUBS = 600,
};

constexpr size_t kNameField = 64;
// Tied to the offsets above: raising a limit without moving the fields behind it would make that
// list run into them.
constexpr int kColorKeyLimit = 8, kTintLimit = 16, kScaleKeyLimit = 8, kBurstLimit = 16, kSubLimit = 8;

constexpr int kErrShortData = EC_SHORT_DATA;
constexpr int kErrBrokenRecord = -1277;

// Both ends are included, and NaN gives false because it fails each comparison.
bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }
bool isBool(uint32_t v) { return v <= 1; }

}  // namespace

// The copy avoids an unaligned read, and the swap turns the stored little-endian order into the
// host's. The offset is not checked here, so callers must keep at + 4 within the record.
uint32_t ParticleRecord::u32(size_t at) const {
    uint32_t v;
    std::memcpy(&v, bytes + at, 4);
    return SDL_Swap32LE(v);
}

float ParticleRecord::f32(size_t at) const {
    float v;
    std::memcpy(&v, bytes + at, 4);
    return SDL_SwapFloatLE(v);
}

void ParticleRecord::setU32(size_t at, uint32_t value) {
    value = SDL_Swap32LE(value);
    std::memcpy(bytes + at, &value, 4);
}

void ParticleRecord::setF32(size_t at, float value) {
    value = SDL_SwapFloatLE(value);
    std::memcpy(bytes + at, &value, 4);
}

// Reads at most 64 bytes, so a field without a terminator cannot run on into PRESET.
string ParticleRecord::companionName() const {
    const char* name = reinterpret_cast<const char*>(bytes + COMPANION);
    return string(name, strnlen(name, kNameField));
}

// Decides whether loadRecord may use the record. Order matters: the floats are proven finite
// first, and the list counts are bounded before they drive the loops.
bool validateParticleRecord(const ParticleRecord& r) {
    static const size_t floats[] = {SHAPE_W, SHAPE_H, RATE, DURATION, LIFE_MIN, LIFE_MAX, ANGLE, SPREAD, SPEED_MIN,
                                    SPEED_MAX, GRAVITY_X, GRAVITY_Y, DAMPING, ATTRACTION, ATTRACTION + 4,
                                    ATTRACTION + 8, ORBIT, ORBIT + 4, ORBIT + 8, RESPONSE, ROTATION, SPIN, POS_X,
                                    POS_Y, STRETCH, TURBULENCE, GLOW_INTENSITY, DISTANCE, INHERITANCE,
                                    VELOCITY_LIMIT, SIM_SCALE, WARM_UP};
    // Needed before the range tests, because fabs(NaN) > limit is false and a NaN angle or gravity
    // would pass them. Key times and scales are missing from this list, as they are tested per
    // entry below.
    for (size_t at : floats)
        if (!std::isfinite(r.f32(at))) return false;
    const int visual = r.i32(VISUAL);
    if (visual < PV_PIXEL || visual > PV_LINE || visual == 4) return false;
    if (r.i32(SHAPE) < 0 || r.i32(SHAPE) > PES_ELLIPSE || r.i32(DIRECTION_MODE) < 0 || r.i32(DIRECTION_MODE) > 1 ||
        r.i32(COLLISION_MODE) < 0 || r.i32(COLLISION_MODE) > PCM_KILL || r.i32(ANIM_MODE) < 0 ||
        r.i32(ANIM_MODE) > 1 || !isValidParticlePreset(r.i32(PRESET)) || r.i32(DRAW_ORDER) < 0 ||
        r.i32(DRAW_ORDER) > PDO_YOUNGEST_FIRST)
        return false;
    if (r.u32(BLEND) == 0x7FFFFFFFu) return false;
    const int colors = r.i32(COLOR_COUNT), tints = r.i32(TINT_COUNT), scales = r.i32(SCALE_COUNT),
              bursts = r.i32(BURST_COUNT), subs = r.i32(SUB_COUNT);
    // Colours, tints and scales need at least one entry; bursts and sub-emitters may be empty.
    // Counts are read as signed, so 0xFFFFFFFF arrives as -1 and fails.
    if (colors < 1 || colors > kColorKeyLimit || tints < 1 || tints > kTintLimit || scales < 1 ||
        scales > kScaleKeyLimit || bursts < 0 || bursts > kBurstLimit || subs < 0 || subs > kSubLimit)
        return false;
    for (size_t at : {VISIBLE, LOOP, ALIGN, GLOW, LOCAL_SPACE})
        if (!isBool(r.u32(at))) return false;
    const bool resource = visual == PV_IMAGE || visual == PV_SPRITE;
    // Non-sprites must hold exactly -1, which is what buildRecord writes for them.
    if (visual == PV_SPRITE ? r.i32(ANIM_INDEX) < -1 : r.i32(ANIM_INDEX) != -1) return false;
    // The terminator has to lie inside the field, so a name has at most 63 characters. The next
    // test ties it to the visual: images and sprites need a name, and others must have none.
    if (!std::memchr(r.bytes + COMPANION, 0, kNameField)) return false;
    if ((r.bytes[COMPANION] != 0) != resource) return false;

    if (!within(r.f32(SHAPE_W), 0, 1e6f) || !within(r.f32(SHAPE_H), 0, 1e6f) || !within(r.f32(RATE), 0, 1e6f) ||
        std::fabs(r.f32(ANGLE)) > 1e5f || !within(r.f32(SPREAD), 0, 360) || std::fabs(r.f32(GRAVITY_X)) > 1e5f ||
        std::fabs(r.f32(GRAVITY_Y)) > 1e5f || !within(r.f32(DAMPING), 0, 1e5f) ||
        std::fabs(r.f32(ATTRACTION)) > 1e5f || !within(r.f32(ATTRACTION + 4), 0, 1e6f) ||
        !within(r.f32(ATTRACTION + 8), 0, 1e4f) || std::fabs(r.f32(ORBIT)) > 1e5f ||
        !within(r.f32(ORBIT + 4), 0, 1e6f) || !within(r.f32(ORBIT + 8), 0, 1e4f) ||
        !within(r.f32(RESPONSE), 0, 1e4f) || std::fabs(r.f32(ROTATION)) > 1e5f || std::fabs(r.f32(SPIN)) > 1e5f ||
        std::fabs(r.f32(POS_X)) > 1e9f || std::fabs(r.f32(POS_Y)) > 1e9f || !within(r.f32(STRETCH), 0, 1e4f) ||
        !within(r.f32(TURBULENCE), 0, 1e5f) || !within(r.f32(GLOW_INTENSITY), 0, 1) ||
        !within(r.f32(DISTANCE), 0, 1e6f) || !within(r.f32(INHERITANCE), 0, 1e4f) ||
        !within(r.f32(VELOCITY_LIMIT), 0, 1e5f) || !within(r.f32(SIM_SCALE), 0, 1e4f) ||
        !within(r.f32(WARM_UP), 0, 30))
        return false;
    if (r.i32(MAX_PARTICLES) < 1 || r.i32(MAX_PARTICLES) > kParticlePoolLimit || r.u32(SEED) == 0) return false;
    const float duration = r.f32(DURATION);
    // Besides -1 and 0, the shortest duration allowed is 1/4096, about 0.000244; 0.0001 is
    // refused.
    if (duration != -1.0f && duration != 0.0f && !within(duration, 1.0f / 4096.0f, 86400.0f)) return false;
    const float lifeMin = r.f32(LIFE_MIN), lifeMax = r.f32(LIFE_MAX);
    if (!(lifeMin > 0.0f) || lifeMin > lifeMax || lifeMax > 86400.0f) return false;
    const float speedMin = r.f32(SPEED_MIN), speedMax = r.f32(SPEED_MAX);
    if (speedMin < 0.0f || speedMin > speedMax || speedMax > 1e5f) return false;

    float previous = 0.0f;
    for (int i = 0; i < colors; ++i) {
        const float t = r.f32(COLORS + 8 * i);
        // Times may repeat but not fall: 0, 0.5, 0.5, 1 passes and 0, 0.5, 0.4 does not. The first
        // need not be 0.
        if (!std::isfinite(t) || !within(t, 0, 1) || t < previous) return false;
        previous = t;
    }
    previous = 0.0f;
    for (int i = 0; i < scales; ++i) {
        const float t = r.f32(SCALES + 8 * i), s = r.f32(SCALES + 8 * i + 4);
        if (!std::isfinite(t) || !within(t, 0, 1) || t < previous || !std::isfinite(s) || !within(s, 0, 1e4f))
            return false;
        previous = t;
    }
    previous = 0.0f;
    for (int i = 0; i < bursts; ++i) {
        const float t = r.f32(BURSTS + 8 * i);
        if (!isValidBurst(t, r.i32(BURSTS + 8 * i + 4)) || t < previous) return false;
        previous = t;
    }
    for (int i = 0; i < subs; ++i) {
        const size_t at = SUBS + 16 * size_t(i);
        if (!isValidSubEmitter(r.i32(at), r.i32(at + 4), r.f32(at + 8), r.f32(at + 12))) return false;
    }
    return true;
}

// Returns false, with the record zeroed, when a list is empty that must not be or exceeds its
// area. It does not run the validator, so other ranges are not checked here.
bool buildRecord(const ParticleEmitter::PIMPL& e, const string& companion, ParticleRecord& r) {
    // Also gives unused list slots and an absent companion name defined zero bytes, so equal
    // settings produce equal records.
    std::memset(r.bytes, 0, sizeof(r.bytes));
    if (e.colorKeys.empty() || e.colorKeys.size() > kColorKeyLimit || e.tintPalette.empty() ||
        e.tintPalette.size() > kTintLimit || e.scaleKeys.empty() || e.scaleKeys.size() > kScaleKeyLimit ||
        e.bursts.size() > kBurstLimit || e.subEmitters.size() > kSubLimit)
        return false;
    r.setU32(VERSION, e.recordVersion);
    r.setI32(VISUAL, e.visual);
    r.setI32(ANIM_INDEX, e.visual == PV_SPRITE ? e.spriteAnimation : -1);
    r.setI32(ANIM_MODE, e.spriteAnimationMode);
    r.setU32(BLEND, e.blendMode);
    r.setI32(SHAPE, e.shape);
    r.setI32(DIRECTION_MODE, e.directionMode);
    r.setI32(COLLISION_MODE, e.collisionMode);
    r.setI32(MAX_PARTICLES, e.maxParticles);
    // The order must follow the offsets from SHAPE_W to POS_Y, since only the position decides the
    // field: 24 floats, the last at 36 + 4 * 23 = 128. loadRecord has the same list and must
    // change with it.
    const float scalars[] = {e.shapeWidth, e.shapeHeight, e.emissionRate, e.duration, e.lifeMin, e.lifeMax,
                             e.directionAngle, e.directionSpread, e.speedMin, e.speedMax, e.gravityX, e.gravityY,
                             e.damping, e.attractionStrength, e.attractionRadius, e.attractionFalloff,
                             e.orbitStrength, e.orbitRadius, e.orbitFalloff, e.collisionResponse, e.rotation, e.spin,
                             e.x, e.y};
    for (size_t i = 0; i < sizeof(scalars) / sizeof(scalars[0]); ++i) r.setF32(SHAPE_W + 4 * i, scalars[i]);
    r.setU32(SEED, e.seed);
    r.setU32(VISIBLE, e.visible);
    r.setU32(LOOP, e.loop);
    r.setI32(COLOR_COUNT, static_cast<int32_t>(e.colorKeys.size()));
    for (size_t i = 0; i < e.colorKeys.size(); ++i) {
        r.setF32(COLORS + 8 * i, e.colorKeys[i].time);
        const SDL_Color& c = e.colorKeys[i].color;
        uint8_t* rgba = r.bytes + COLORS + 8 * i + 4;
        rgba[0] = c.r, rgba[1] = c.g, rgba[2] = c.b, rgba[3] = c.a;
    }
    if (!companion.empty())
        Main::instance().tool().szCopy(reinterpret_cast<char*>(r.bytes + COMPANION), companion.c_str(), kNameField);
    r.setI32(PRESET, e.preset);
    r.setU32(ALIGN, e.alignToVelocity);
    r.setF32(STRETCH, e.stretchAmount);
    r.setF32(TURBULENCE, e.turbulence);
    r.setI32(TINT_COUNT, static_cast<int32_t>(e.tintPalette.size()));
    for (size_t i = 0; i < e.tintPalette.size(); ++i) {
        const SDL_Color& c = e.tintPalette[i];
        uint8_t* rgba = r.bytes + TINTS + 4 * i;
        rgba[0] = c.r, rgba[1] = c.g, rgba[2] = c.b, rgba[3] = c.a;
    }
    r.setU32(GLOW, e.glow);
    r.setF32(GLOW_INTENSITY, e.glowIntensity);
    r.setF32(DISTANCE, e.emissionDistance);
    r.setF32(INHERITANCE, e.velocityInheritance);
    r.setF32(VELOCITY_LIMIT, e.velocityLimit);
    r.setF32(SIM_SCALE, e.simulationScale);
    r.setF32(WARM_UP, e.warmUpTime);
    r.setU32(LOCAL_SPACE, e.localSpace);
    r.setI32(DRAW_ORDER, e.drawOrder);
    r.setI32(SCALE_COUNT, static_cast<int32_t>(e.scaleKeys.size()));
    for (size_t i = 0; i < e.scaleKeys.size(); ++i) {
        r.setF32(SCALES + 8 * i, e.scaleKeys[i].time);
        r.setF32(SCALES + 8 * i + 4, e.scaleKeys[i].scale);
    }
    r.setI32(BURST_COUNT, static_cast<int32_t>(e.bursts.size()));
    for (size_t i = 0; i < e.bursts.size(); ++i) {
        r.setF32(BURSTS + 8 * i, e.bursts[i].time);
        r.setI32(BURSTS + 8 * i + 4, e.bursts[i].count);
    }
    r.setI32(SUB_COUNT, static_cast<int32_t>(e.subEmitters.size()));
    for (size_t i = 0; i < e.subEmitters.size(); ++i) {
        const ParticleSubEmitter& s = e.subEmitters[i];
        r.setI32(SUBS + 16 * i, s.preset);
        r.setI32(SUBS + 16 * i + 4, s.trigger);
        r.setF32(SUBS + 16 * i + 8, s.probability);
        r.setF32(SUBS + 16 * i + 12, s.velocityInheritance);
    }
    return true;
}

// Expects a record that passed validateParticleRecord, as its counts and enum numbers are used
// unchecked. The visual's resource is not loaded here: visualId stays -1 and the companion name is
// left for the caller.
void loadRecord(ParticleEmitter::PIMPL& e, const ParticleRecord& r) {
    // Comes first, while the fields still describe the old resource; the lines below overwrite
    // them.
    e.releaseVisualResource();
    e.visual = r.visual();
    e.visualId = -1;
    e.visualOwned = false;
    e.spriteAnimation = e.visual == PV_SPRITE ? r.i32(ANIM_INDEX) : -1;
    e.spriteAnimationMode = static_cast<eParticleSpriteAnimation>(r.i32(ANIM_MODE));
    e.blendMode = r.u32(BLEND);
    e.glow = r.u32(GLOW) != 0;
    e.glowIntensity = std::clamp(r.f32(GLOW_INTENSITY), 0.0f, 1.0f);
    e.shape = static_cast<eParticleEmitterShape>(r.i32(SHAPE));
    e.directionMode = static_cast<eParticleDirectionMode>(r.i32(DIRECTION_MODE));
    e.collisionMode = static_cast<eParticleCollisionMode>(r.i32(COLLISION_MODE));
    float* scalars[] = {&e.shapeWidth, &e.shapeHeight, &e.emissionRate, &e.duration, &e.lifeMin, &e.lifeMax,
                        &e.directionAngle, &e.directionSpread, &e.speedMin, &e.speedMax, &e.gravityX, &e.gravityY,
                        &e.damping, &e.attractionStrength, &e.attractionRadius, &e.attractionFalloff,
                        &e.orbitStrength, &e.orbitRadius, &e.orbitFalloff, &e.collisionResponse, &e.rotation,
                        &e.spin, &e.x, &e.y};
    for (size_t i = 0; i < sizeof(scalars) / sizeof(scalars[0]); ++i) *scalars[i] = r.f32(SHAPE_W + 4 * i);
    e.preset = static_cast<eParticleEffectPreset>(r.i32(PRESET));
    e.alignToVelocity = r.u32(ALIGN) != 0;
    e.stretchAmount = r.f32(STRETCH);
    e.turbulence = r.f32(TURBULENCE);
    e.emissionDistance = r.f32(DISTANCE);
    e.velocityInheritance = r.f32(INHERITANCE);
    e.velocityLimit = r.f32(VELOCITY_LIMIT);
    e.simulationScale = r.f32(SIM_SCALE);
    e.warmUpTime = r.f32(WARM_UP);
    e.localSpace = r.u32(LOCAL_SPACE) != 0;
    e.drawOrder = static_cast<eParticleDrawOrder>(r.i32(DRAW_ORDER));
    e.seed = r.u32(SEED);
    e.visible = r.u32(VISIBLE) != 0;
    e.loop = r.u32(LOOP) != 0;

    e.colorKeys.clear();
    for (int i = 0; i < r.i32(COLOR_COUNT); ++i) {
        const uint8_t* rgba = r.bytes + COLORS + 8 * i + 4;
        e.colorKeys.push_back({r.f32(COLORS + 8 * i), {rgba[0], rgba[1], rgba[2], rgba[3]}});
    }
    e.tintPalette.clear();
    for (int i = 0; i < r.i32(TINT_COUNT); ++i) {
        const uint8_t* rgba = r.bytes + TINTS + 4 * i;
        e.tintPalette.push_back({rgba[0], rgba[1], rgba[2], rgba[3]});
    }
    e.scaleKeys.clear();
    for (int i = 0; i < r.i32(SCALE_COUNT); ++i) e.scaleKeys.push_back({r.f32(SCALES + 8 * i), r.f32(SCALES + 8 * i + 4)});
    e.bursts.clear();
    for (int i = 0; i < r.i32(BURST_COUNT); ++i) e.bursts.push_back({r.f32(BURSTS + 8 * i), r.i32(BURSTS + 8 * i + 4)});
    e.subEmitters.clear();
    for (int i = 0; i < r.i32(SUB_COUNT); ++i) {
        const size_t at = SUBS + 16 * size_t(i);
        e.subEmitters.push_back({r.i32(at), r.i32(at + 4), r.f32(at + 8), r.f32(at + 12)});
    }
    // Both tables derive from the keys, so they are rebuilt only after the new keys are in place.
    e.rebuildColorLut();
    e.rebuildScaleLut();
    e.resizePool(r.i32(MAX_PARTICLES));
    // Needs the new seed, which was stored above.
    e.seedStream();
    // Makes the loaded position the previous one too, so the jump from the old place does not
    // count as movement.
    e.previousX = e.x;
    e.previousY = e.y;
    e.status = GS_NONE;
    e.positionSynced = true;
}

// Takes over the block and frees it on each path. Returns 0 on success; after a version or
// validation error the record already holds the rejected bytes and must not be used.
int readParticleRecord(Archive& archive, Archive::Block& block, ParticleRecord& record) {
    if (!block.data || block.size != kParticleRecordSize) {
        archive.blockFree(block);
        return kErrShortData;
    }
    std::memcpy(record.bytes, block.data, kParticleRecordSize);
    archive.blockFree(block);
    // Checked before validation, because the offsets apply to this version's layout only.
    if (record.u32(VERSION) != kParticleRecordVersion) return EC_BAD_VERSION;
    return validateParticleRecord(record) ? 0 : kErrBrokenRecord;
}

}  // namespace Kestrova
