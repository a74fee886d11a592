// The 39 built-in presets: their descriptors, and for each the fixed sequence of setter calls
// that applyPreset runs on an emitter after returning it to a new emitter's parameters.
#include "particles/emitter_pimpl.h"

#include <SDL3/SDL_blendmode.h>

namespace Kestrova {

// Ids run from 0 to 38 in row order with no gap, so a row's position and its id are the same
// number. The last field is true in exactly the rows whose script emits by EmitBy::Burst, but
// nothing checks that the two agree: a preset that moves between burst and continuous emission has
// to be changed in both tables.
static const ParticlePresetDesc presetDescriptors[] = {
    {0, "BLANK", "Empty emitter state.", false},
    {1, "CLOUD", "Large soft drifting cloud bank.", false},
    {2, "SMOKE", "Rising grey smoke column.", false},
    {3, "STEAM", "Pale white and blue rising mist.", false},
    {4, "POISON", "Green and purple toxic gas cloud.", false},
    {5, "FALLING_LEAVES", "Falling leaves with turbulence and rotation.", false},
    {6, "FIRE", "Additive flame plume.", false},
    {7, "EMBERS", "Slow rising fire ember flakes.", false},
    {8, "LAVA", "Slow heavy molten globs.", false},
    {9, "SPARKS", "Continuous fast line sparks.", false},
    {10, "RAIN", "Fast diagonal rain streaks.", false},
    {11, "STORM", "Heavy rain variant with denser and faster streaks.", false},
    {12, "SNOW", "Slow soft drifting snow field.", false},
    {13, "WATERFALL", "Vertical curtain of fast downward water streaks.", false},
    {14, "FOUNTAIN", "Upward water spray that arcs down with gravity.", false},
    {15, "WATER_SPLASH", "One-shot droplets ejected from an impact point.", true},
    {16, "RAIN_SPLASH", "Lightweight one-shot rain collision splash.", true},
    {17, "MUZZLE_FLASH", "One-shot short weapon muzzle flash.", true},
    {18, "EXPLOSION", "One-shot radial explosion burst.", true},
    {19, "SHOCKWAVE", "One-shot expanding soft impact ring.", true},
    {20, "MAGIC_HIT", "One-shot purple and cyan magical impact burst.", true},
    {21, "BLOOD_SPLATTER", "One-shot radial blood splatter.", true},
    {22, "DEBRIS_BURST", "One-shot dirt and rock impact fragments.", true},
    {23, "DUST_PUFF", "One-shot soft dust puff.", true},
    {24, "ICE_SHARDS", "One-shot frozen shard burst.", true},
    {25, "ELECTRIC_ARC", "Continuous blue-white electric arcs around the emitter.", false},
    {26, "SPELL_AURA", "Additive magical swirl and spell aura.", false},
    {27, "PORTAL", "Compact inward-pulling portal ring.", false},
    {28, "HEAL", "Rising green and gold healing orbs.", false},
    {29, "GLOW_AURA", "Large slow soft aura particles.", false},
    {30, "SOFT_TRAIL", "Soft fading object trail made from particles.", false},
    {31, "ENGINE_THRUST", "Continuous left-facing ship or engine exhaust.", false},
    {32, "BUBBLES", "Rising translucent bubbles.", false},
    {33, "BUBBLE_POP", "Lightweight one-shot bubble pop sparkle.", true},
    {34, "TWINKLE", "Additive star and twinkle field.", false},
    {35, "CONFETTI", "Falling colored rectangular celebration particles.", false},
    {36, "PICKUP_SPARKLE", "One-shot sparkle burst for collected items.", true},
    {37, "FIREWORK_BURST", "One-shot colorful radial spark explosion.", true},
    {38, "FIREWORK_ROCKET", "Rising rocket that triggers a firework burst on death.", true},
};

// Computed from the table, so a new row raises it from 39 without a second number to edit. The
// static_assert after presetScripts then stops the build until that table has grown by a row too.
static constexpr int kPresetCount = static_cast<int>(sizeof(presetDescriptors) / sizeof(presetDescriptors[0]));

// Compares stored ids instead of indexing with the argument, so an arbitrary int can be passed,
// negative ones included, and the lookup does not depend on the row order. The pointer leads into
// the static table: it stays good for the whole run, and the caller must not free it.
const ParticlePresetDesc* findParticlePresetDesc(int id) {
    for (const ParticlePresetDesc& desc : presetDescriptors)
        if (desc.id == id) return &desc;
    // Null is the ordinary answer for an unknown id such as -1 or 39; isValidParticlePreset turns
    // exactly this into its false.
    return nullptr;
}

// Both applyPreset and the record validator put a preset number through this test. It accepts the
// descriptor ids and nothing else, so a number that passes is either BLANK or has a row in
// presetScripts, which is what makes the later indexing stay inside that table.
bool isValidParticlePreset(int id) { return findParticlePresetDesc(id) != nullptr; }

int particlePresetCount() { return kPresetCount; }

// Takes a position, not an id: meant for walking the list with index from 0 up to
// particlePresetCount() - 1. Callers holding an id should use findParticlePresetDesc, because the
// two agree just as long as the rows stay numbered by position.
const ParticlePresetDesc* particlePresetAt(int index) {
    // Both ends are tested before the row's address is formed, so index 38 gives the last row
    // while -1 and 39 give null.
    return index >= 0 && index < kPresetCount ? &presetDescriptors[index] : nullptr;
}

namespace {

// Picks which emission setters runScript calls and which of the numbers below count. Rate and
// Distance both read emission, and Burst reads burstCount and duration instead.
enum class EmitBy { Rate, Distance, Burst };

// One preset's setter arguments. A negative value or a false flag marks a setter the preset
// does not call.
struct PresetScript {
    // Six slots fit the longest palette in the table, CONFETTI's. Where the palette carries the
    // hues (FALLING_LEAVES, CONFETTI, FIREWORK_BURST) the colour keys are plain white and vary in
    // alpha alone, so a new hue for those presets belongs here and not in the keys.
    SDL_Color palette[6];
    // Zero is the mark for "no palette" here, not a negative value. It must match the colours
    // written in the row: slots left out of the braces are zero-filled, and a count that is too
    // high would pass them on as fully transparent black.
    int paletteCount;
    eParticleVisual visual;
    bool additive;
    // An int and not the enum, so that -1 can mean "keep the shape of a new emitter", as in
    // SPARKS. Zero cannot serve as that mark because it is a valid shape number.
    int shape;
    float shapeWidth, shapeHeight;
    // Zero skips the setter, as in CLOUD, and leaves the limit that the reset gave. In each burst
    // row the limit is at least burstCount; DUST_PUFF uses it up exactly with 144 of 144, so
    // raising that burst means raising this as well.
    int maxParticles;
    EmitBy emitBy;
    // One number with two meanings, chosen by emitBy: an emission rate in most rows, such as 32.0
    // in SMOKE, but an emission distance of 6.0 in SOFT_TRAIL. Burst rows hold 0.0 here, and it is
    // not read for them.
    float emission;
    int burstCount;
    // Read for bursts only. A value typed into a Rate or Distance row has no effect, since
    // runScript leaves the duration of those emitters as the reset set it.
    float duration;
    float lifeMin, lifeMax;
    float angle, spread;
    // SHOCKWAVE alone sets this. It changes the direction mode and not the angles: angle and
    // spread are still passed to setDirection first, 0.0 and 5.0 in that row.
    bool radial;
    float speedMin, speedMax;
    float gravityX, gravityY, damping;
    // A separate flag is needed because the sign of the strength is taken: the record validator
    // admits strengths from -1e5 to 1e5, so a negative one is a real setting and cannot mean
    // "skip". The same holds for orbits and its strength.
    bool attracts;
    float attractionStrength, attractionRadius, attractionFalloff;
    bool orbits;
    float orbitStrength, orbitRadius, orbitFalloff;
    // Times go from 0.0 to 1.0 in rising order, the order the record validator demands. Each row
    // ends at time 1.0 with alpha 0x00, so a particle has faded out by its last key; a row without
    // that would make particles vanish abruptly.
    ParticleColorKey colors[4];
    // Tells how many of the four slots are real. A count above the written keys would add
    // zero-filled ones, and their time 0.0 after a key at 1.0 would break the rising order.
    int colorCount;
    ParticleScaleKey scales[4];
    int scaleCount;
    // Chooses between two setters for the same scales. When true, just the first two scale values
    // are used and their times and scaleCount are ignored: RAIN's {0.0, 1.0} and {1.0, 0.85}
    // become setScaleRamp(1.0, 0.85). A third key in such a row would be dropped silently, so the
    // flag must go off when one is added.
    bool scaleRamp;
    // Negative means "not called", because zero is itself an accepted value for this setting in a
    // record. Writing 0.0 to mean "none" would therefore call the setter.
    float velocityLimit;
    // No burst row asks for a warm-up; they all hold -1.0. The longest here is CLOUD's 6.0, well
    // under the 30 that a record may hold.
    float warmUp;
    bool oldestFirst;
    bool localSpace;
    // The preset that particles of this one set off, or -1 for none; an int for the same reason as
    // shape. RAIN, for example, names PEP_RAIN_SPLASH with probability 0.12 and inheritance 0.1.
    // The other three sub-emitter numbers are read only when this is not negative.
    int subPreset, subTrigger;
    float subProbability, subInheritance;
    // A flag and not a sign test, since a negative spin is a legal value that turns the other way.
    bool spins;
    float spin;
    float stretch;
    // Passed along with stretch in one call, so it has no effect in a row whose stretch is
    // negative.
    bool aligned;
    float turbulence;
};

// In id order, from CLOUD (1) on; BLANK has a script of its own.
const PresetScript presetScripts[] = {
    {{}, 0, PV_SOFT, false, PES_RECT, 260.0f, 110.0f, 0, EmitBy::Rate, 12.0f, 0, 0.0f,
     5.0f, 8.0f, 180.0f, 40.0f, false, 3.0f, 8.0f, 1.0f, -0.4f, 0.02f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xDC, 0xE2, 0xEA, 0x0E}}, {0.32f, {0xE8, 0xEC, 0xF2, 0x40}}, {0.72f, {0xF0, 0xF4, 0xF8, 0x2A}}, {1.0f, {0xF6, 0xF8, 0xFC, 0x00}}}, 4,
     {{0.0f, 18.0f}, {0.3f, 24.0f}, {0.72f, 34.0f}, {1.0f, 38.0f}}, 4, false,
     -1.0f, 6.0f, true, false, -1, 0, 0.0f, 0.0f, true, 1.0f, 0.1f, false, 3.0f},  // CLOUD
    {{{0xFF, 0xFF, 0xFF, 0xFF}, {0xE8, 0xE2, 0xDC, 0xFF}, {0xDA, 0xE0, 0xE8, 0xFF}}, 3, PV_SOFT, false, PES_CIRCLE, 22.0f, 22.0f, 192, EmitBy::Rate, 32.0f, 0, 0.0f,
     2.0f, 4.2f, 270.0f, 36.0f, false, 18.0f, 34.0f, 0.0f, -26.0f, 0.14f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0x7C, 0x76, 0x70, 0x2A}}, {0.2f, {0x6E, 0x6C, 0x6C, 0x78}}, {0.62f, {0x54, 0x4E, 0x4C, 0x48}}, {1.0f, {0x36, 0x36, 0x36, 0x00}}}, 4,
     {{0.0f, 8.0f}, {0.22f, 13.0f}, {0.68f, 23.0f}, {1.0f, 29.0f}}, 4, false,
     85.0f, 3.0f, true, false, -1, 0, 0.0f, 0.0f, true, 18.0f, 0.2f, false, 25.9f},  // SMOKE
    {{{0xFF, 0xFF, 0xFF, 0xFF}, {0xE6, 0xF0, 0xFF, 0xFF}, {0xDC, 0xE8, 0xF6, 0xFF}}, 3, PV_SOFT, false, PES_CIRCLE, 20.0f, 20.0f, 240, EmitBy::Rate, 48.0f, 0, 0.0f,
     2.6f, 5.0f, 270.0f, 38.0f, false, 18.0f, 50.0f, 0.0f, -10.0f, 0.1f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xE1, 0xF0, 0xFF, 0x1C}}, {0.35f, {0xEC, 0xF8, 0xFF, 0x5A}}, {1.0f, {0xF5, 0xFA, 0xFF, 0x00}}}, 3,
     {{0.0f, 5.0f}, {0.25f, 10.0f}, {0.7f, 22.0f}, {1.0f, 28.0f}}, 4, false,
     90.0f, 4.0f, true, false, -1, 0, 0.0f, 0.0f, true, 12.0f, 0.1f, false, 20.0f},  // STEAM
    {{{0xFF, 0xFF, 0xFF, 0xFF}, {0xDC, 0xFF, 0xD2, 0xFF}, {0xEE, 0xD2, 0xFF, 0xFF}}, 3, PV_SOFT, false, PES_CIRCLE, 28.0f, 28.0f, 320, EmitBy::Rate, 56.0f, 0, 0.0f,
     2.0f, 4.2f, 270.0f, 120.0f, false, 10.0f, 40.0f, 0.0f, -4.0f, 0.08f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0x52, 0xFF, 0x4A, 0x32}}, {0.45f, {0x5C, 0xD2, 0x36, 0x84}}, {0.72f, {0x98, 0x40, 0xD2, 0x69}}, {1.0f, {0x34, 0x0C, 0x56, 0x00}}}, 4,
     {{0.0f, 4.0f}, {0.28f, 9.0f}, {0.72f, 19.0f}, {1.0f, 23.0f}}, 4, false,
     80.0f, 3.0f, true, false, -1, 0, 0.0f, 0.0f, true, 20.0f, 0.1f, false, 24.0f},  // POISON
    {{{0x5E, 0x9A, 0x2E, 0xFF}, {0xB2, 0x7E, 0x2A, 0xFF}, {0xCC, 0x4A, 0x24, 0xFF}, {0x7E, 0x56, 0x26, 0xFF}}, 4, PV_RECT, false, PES_RECT, 420.0f, 24.0f, 360, EmitBy::Rate, 42.0f, 0, 0.0f,
     4.0f, 7.0f, 104.0f, 70.0f, false, 22.0f, 72.0f, 0.0f, 20.0f, 0.05f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xFF, 0xFF, 0xD2}}, {1.0f, {0xFF, 0xFF, 0xFF, 0x00}}}, 2,
     {{0.0f, 0.75f}, {1.0f, 0.55f}}, 2, true,
     140.0f, 5.0f, true, false, -1, 0, 0.0f, 0.0f, true, 180.0f, 0.25f, false, 34.0f},  // FALLING_LEAVES
    {{{0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xE8, 0xC8, 0xFF}, {0xFF, 0xD2, 0xB0, 0xFF}}, 3, PV_RECT, true, PES_CIRCLE, 18.0f, 18.0f, 240, EmitBy::Rate, 72.0f, 0, 0.0f,
     0.35f, 0.95f, 270.0f, 55.0f, false, 26.0f, 84.0f, 0.0f, -28.0f, 0.18f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xFA, 0x8C, 0xFF}}, {1.0f, {0xFF, 0x50, 0x10, 0x00}}}, 2,
     {{0.0f, 1.1f}, {0.18f, 1.8f}, {0.62f, 1.0f}, {1.0f, 0.28f}}, 4, false,
     -1.0f, 0.8f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, 0.35f, false, 18.0f},  // FIRE
    {{{0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xE0, 0xBE, 0xFF}, {0xFF, 0xC0, 0x90, 0xFF}}, 3, PV_RECT, true, PES_CIRCLE, 16.0f, 16.0f, 192, EmitBy::Rate, 36.0f, 0, 0.0f,
     1.1f, 2.4f, 270.0f, 85.0f, false, 18.0f, 86.0f, 0.0f, -24.0f, 0.1f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xBE, 0x4A, 0xDC}}, {0.45f, {0xFF, 0x60, 0x1A, 0xA0}}, {1.0f, {0x96, 0x30, 0x12, 0x00}}}, 3,
     {{0.0f, 0.45f}, {0.2f, 0.82f}, {0.72f, 0.48f}, {1.0f, 0.18f}}, 4, false,
     130.0f, 1.5f, false, false, -1, 0, 0.0f, 0.0f, true, 160.0f, 0.12f, false, 14.0f},  // EMBERS
    {{}, 0, PV_SOFT, true, PES_ELLIPSE, 20.0f, 14.0f, 240, EmitBy::Rate, 30.0f, 0, 0.0f,
     1.15f, 2.3f, 270.0f, 70.0f, false, 10.0f, 42.0f, 0.0f, 68.0f, 0.12f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xEE, 0x5E, 0xE6}}, {0.35f, {0xFF, 0x60, 0x18, 0xD2}}, {1.0f, {0x5C, 0x1A, 0x12, 0x00}}}, 3,
     {{0.0f, 3.8f}, {0.3f, 5.5f}, {0.78f, 7.2f}, {1.0f, 5.0f}}, 4, false,
     120.0f, 1.5f, false, false, -1, 0, 0.0f, 0.0f, true, 24.0f, 0.1f, false, 4.0f},  // LAVA
    {{}, 0, PV_LINE, true, -1, 0.0f, 0.0f, 224, EmitBy::Rate, 54.0f, 0, 0.0f,
     0.4f, 0.9f, 300.0f, 26.0f, false, 200.0f, 500.0f, 0.0f, 400.0f, 0.08f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xFC, 0xE8, 0xFF}}, {1.0f, {0xFF, 0x60, 0x18, 0x00}}}, 2,
     {{0.0f, 0.9f}, {1.0f, 0.35f}}, 2, true,
     550.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, 1.0f, true, 4.0f},  // SPARKS
    {{}, 0, PV_LINE, false, PES_RECT, 340.0f, 24.0f, 800, EmitBy::Rate, 320.0f, 0, 0.0f,
     0.28f, 0.5f, 102.0f, 6.0f, false, 480.0f, 680.0f, 0.0f, 140.0f, 0.02f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xB0, 0xD0, 0xFF, 0x78}}, {1.0f, {0xC4, 0xDC, 0xFF, 0x00}}}, 2,
     {{0.0f, 1.0f}, {1.0f, 0.85f}}, 2, true,
     850.0f, 0.5f, false, false, PEP_RAIN_SPLASH, 2, 0.12f, 0.1f, false, 0.0f, 0.45f, true, 3.0f},  // RAIN
    {{}, 0, PV_LINE, false, PES_RECT, 420.0f, 32.0f, 1200, EmitBy::Rate, 560.0f, 0, 0.0f,
     0.2f, 0.38f, 104.0f, 7.0f, false, 700.0f, 980.0f, 0.0f, 180.0f, 0.01f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xC4, 0xDE, 0xFF, 0x9C}}, {1.0f, {0xDC, 0xEC, 0xFF, 0x00}}}, 2,
     {{0.0f, 1.0f}, {1.0f, 0.9f}}, 2, true,
     1150.0f, 0.4f, false, false, PEP_RAIN_SPLASH, 2, 0.08f, 0.12f, false, 0.0f, 0.6f, true, 8.0f},  // STORM
    {{}, 0, PV_SOFT, false, PES_RECT, 420.0f, 28.0f, 480, EmitBy::Rate, 72.0f, 0, 0.0f,
     4.8f, 7.5f, 100.0f, 24.0f, false, 20.0f, 48.0f, 0.0f, 12.0f, 0.05f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xFF, 0xFF, 0x60}}, {0.25f, {0xFF, 0xFF, 0xFF, 0xB8}}, {0.8f, {0xF0, 0xF6, 0xFF, 0x80}}, {1.0f, {0xEB, 0xF2, 0xFF, 0x00}}}, 4,
     {{0.0f, 3.5f}, {0.25f, 5.2f}, {0.78f, 3.0f}, {1.0f, 1.5f}}, 4, false,
     72.0f, 5.0f, true, false, -1, 0, 0.0f, 0.0f, true, 8.0f, -1.0f, false, 22.0f},  // SNOW
    {{}, 0, PV_LINE, false, PES_RECT, 260.0f, 16.0f, 1400, EmitBy::Rate, 760.0f, 0, 0.0f,
     0.45f, 0.78f, 90.0f, 5.0f, false, 420.0f, 640.0f, 0.0f, 120.0f, 0.03f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xB0, 0xE6, 0xFF, 0x82}}, {1.0f, {0xE6, 0xFA, 0xFF, 0x00}}}, 2,
     {{0.0f, 1.0f}, {1.0f, 0.8f}}, 2, true,
     800.0f, 0.7f, false, false, PEP_RAIN_SPLASH, 2, 0.04f, 0.08f, false, 0.0f, 0.4f, true, 5.0f},  // WATERFALL
    {{}, 0, PV_SOFT, false, PES_CIRCLE, 12.0f, 12.0f, 480, EmitBy::Rate, 150.0f, 0, 0.0f,
     0.95f, 1.75f, 270.0f, 34.0f, false, 180.0f, 340.0f, 0.0f, 220.0f, 0.04f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xB9, 0xE6, 0xFF, 0x64}}, {0.35f, {0xE6, 0xFA, 0xFF, 0xAA}}, {1.0f, {0x96, 0xCD, 0xFF, 0x00}}}, 3,
     {{0.0f, 1.8f}, {0.28f, 2.7f}, {0.78f, 1.5f}, {1.0f, 0.6f}}, 4, false,
     620.0f, 1.5f, false, false, PEP_RAIN_SPLASH, 2, 0.18f, 0.12f, true, 30.0f, -1.0f, false, 7.0f},  // FOUNTAIN
    {{}, 0, PV_LINE, false, PES_CIRCLE, 8.0f, 8.0f, 360, EmitBy::Burst, 0.0f, 272, 0.16f,
     0.35f, 0.75f, 270.0f, 170.0f, false, 160.0f, 430.0f, 0.0f, 520.0f, 0.04f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xD2, 0xF5, 0xFF, 0xBE}}, {1.0f, {0x6E, 0xBE, 0xFF, 0x00}}}, 2,
     {{0.0f, 1.0f}, {0.35f, 0.8f}, {1.0f, 0.25f}}, 3, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, 0.6f, true, 6.0f},  // WATER_SPLASH
    {{}, 0, PV_LINE, false, -1, 0.0f, 0.0f, 12, EmitBy::Burst, 0.0f, 6, 0.05f,
     0.12f, 0.28f, 270.0f, 150.0f, false, 30.0f, 110.0f, 0.0f, 320.0f, 0.05f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xCD, 0xEE, 0xFF, 0xB4}}, {1.0f, {0x91, 0xCD, 0xFF, 0x00}}}, 2,
     {{0.0f, 0.55f}, {0.35f, 0.85f}, {1.0f, 0.2f}}, 3, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, 0.45f, true, 1.0f},  // RAIN_SPLASH
    {{}, 0, PV_LINE, true, PES_CIRCLE, 4.0f, 4.0f, 72, EmitBy::Burst, 0.0f, 42, 0.04f,
     0.04f, 0.12f, 0.0f, 28.0f, false, 260.0f, 620.0f, 0.0f, 0.0f, 0.55f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xFF, 0xDC, 0xFF}}, {1.0f, {0xFF, 0x76, 0x16, 0x00}}}, 2,
     {{0.0f, 1.6f}, {0.35f, 1.1f}, {1.0f, 0.15f}}, 3, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, 1.6f, true, 2.0f},  // MUZZLE_FLASH
    {{}, 0, PV_LINE, true, PES_CIRCLE, 10.0f, 10.0f, 320, EmitBy::Burst, 0.0f, 260, 0.2f,
     0.3f, 0.7f, 0.0f, 360.0f, false, 350.0f, 600.0f, 0.0f, 90.0f, 0.6f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xFA, 0xDC, 0xFF}}, {1.0f, {0xFF, 0x60, 0x10, 0x00}}}, 2,
     {{0.0f, 1.5f}, {0.18f, 1.2f}, {0.58f, 0.7f}, {1.0f, 0.25f}}, 4, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, 1.4f, true, -1.0f},  // EXPLOSION
    {{}, 0, PV_SOFT, true, PES_RING, 6.0f, 0.0f, 240, EmitBy::Burst, 0.0f, 225, 0.25f,
     0.35f, 0.55f, 0.0f, 5.0f, true, 170.0f, 210.0f, 0.0f, 0.0f, 0.06f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xF5, 0xB4, 0xB4}}, {1.0f, {0xFF, 0x64, 0x20, 0x00}}}, 2,
     {{0.0f, 8.0f}, {0.22f, 17.0f}, {0.72f, 20.0f}, {1.0f, 16.0f}}, 4, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, -1.0f, false, -1.0f},  // SHOCKWAVE
    {{}, 0, PV_SOFT, true, PES_CIRCLE, 10.0f, 10.0f, 220, EmitBy::Burst, 0.0f, 176, 0.12f,
     0.3f, 0.75f, 0.0f, 360.0f, false, 90.0f, 300.0f, 0.0f, 0.0f, 0.26f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xAA, 0x50, 0xFF, 0xD2}}, {0.4f, {0x46, 0xE6, 0xFF, 0xB4}}, {1.0f, {0xFF, 0xFF, 0xFF, 0x00}}}, 3,
     {{0.0f, 1.5f}, {0.28f, 6.5f}, {0.7f, 9.0f}, {1.0f, 1.0f}}, 4, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, true, 120.0f, -1.0f, false, 10.0f},  // MAGIC_HIT
    {{}, 0, PV_RECT, false, PES_CIRCLE, 8.0f, 8.0f, 300, EmitBy::Burst, 0.0f, 216, 0.12f,
     0.25f, 0.65f, 0.0f, 360.0f, false, 140.0f, 420.0f, 0.0f, 300.0f, 0.12f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xB4, 0x12, 0x12, 0xE6}}, {1.0f, {0x52, 0x04, 0x04, 0x00}}}, 2,
     {{0.0f, 1.15f}, {0.3f, 0.9f}, {1.0f, 0.18f}}, 3, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, true, 260.0f, 0.85f, true, 2.0f},  // BLOOD_SPLATTER
    {{}, 0, PV_RECT, false, PES_CIRCLE, 10.0f, 10.0f, 300, EmitBy::Burst, 0.0f, 225, 0.15f,
     0.45f, 1.2f, 270.0f, 130.0f, false, 80.0f, 280.0f, 0.0f, 480.0f, 0.05f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0x96, 0x76, 0x52, 0xE6}}, {0.65f, {0x68, 0x4E, 0x34, 0xB9}}, {1.0f, {0x40, 0x30, 0x22, 0x00}}}, 3,
     {{0.0f, 1.0f}, {0.45f, 0.82f}, {1.0f, 0.28f}}, 3, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, true, 300.0f, 0.3f, false, 3.0f},  // DEBRIS_BURST
    {{}, 0, PV_SOFT, false, PES_ELLIPSE, 18.0f, 10.0f, 144, EmitBy::Burst, 0.0f, 144, 0.3f,
     0.45f, 0.9f, 270.0f, 150.0f, false, 18.0f, 70.0f, 0.0f, 22.0f, 0.22f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xB2, 0x92, 0x68, 0x52}}, {0.35f, {0xC4, 0xA6, 0x7C, 0x6E}}, {1.0f, {0xBE, 0xAA, 0x8E, 0x00}}}, 3,
     {{0.0f, 2.5f}, {0.25f, 5.0f}, {0.72f, 8.5f}, {1.0f, 10.0f}}, 4, false,
     -1.0f, -1.0f, true, false, -1, 0, 0.0f, 0.0f, true, 8.0f, -1.0f, false, 18.0f},  // DUST_PUFF
    {{}, 0, PV_LINE, true, PES_CIRCLE, 10.0f, 10.0f, 320, EmitBy::Burst, 0.0f, 240, 0.16f,
     0.35f, 0.85f, 0.0f, 360.0f, false, 180.0f, 430.0f, 0.0f, 120.0f, 0.1f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xE8, 0xFC, 0xFF, 0xE6}}, {1.0f, {0x6E, 0xC6, 0xFF, 0x00}}}, 2,
     {{0.0f, 1.25f}, {0.42f, 0.95f}, {1.0f, 0.25f}}, 3, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, 1.2f, true, 1.0f},  // ICE_SHARDS
    {{}, 0, PV_LINE, true, PES_CIRCLE, 34.0f, 34.0f, 180, EmitBy::Rate, 96.0f, 0, 0.0f,
     0.06f, 0.2f, 0.0f, 360.0f, false, 70.0f, 220.0f, 0.0f, 0.0f, 0.42f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xD2, 0xF5, 0xFF, 0xFF}}, {0.45f, {0x4E, 0xAA, 0xFF, 0xD2}}, {1.0f, {0x28, 0x50, 0xFF, 0x00}}}, 3,
     {{0.0f, 0.8f}, {0.35f, 1.2f}, {1.0f, 0.2f}}, 3, false,
     -1.0f, 0.2f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, 1.1f, true, 80.0f},  // ELECTRIC_ARC
    {{}, 0, PV_SOFT, true, PES_RING, 40.0f, 0.0f, 256, EmitBy::Rate, 42.0f, 0, 0.0f,
     1.5f, 2.8f, 0.0f, 360.0f, false, 22.0f, 44.0f, 0.0f, 0.0f, 0.24f,
     true, 28.0f, 140.0f, 1.6f, true, 86.0f, 140.0f, 1.0f,
     {{0.0f, {0xA0, 0x48, 0xFF, 0x60}}, {0.25f, {0xB0, 0x58, 0xFF, 0x9C}}, {0.62f, {0x40, 0xDC, 0xFF, 0xB0}}, {1.0f, {0xFF, 0xFF, 0xFF, 0x00}}}, 4,
     {{0.0f, 1.0f}, {0.25f, 5.0f}, {0.72f, 8.5f}, {1.0f, 2.0f}}, 4, false,
     120.0f, 2.0f, false, true, -1, 0, 0.0f, 0.0f, true, 90.0f, -1.0f, false, 8.0f},  // SPELL_AURA
    {{}, 0, PV_SOFT, true, PES_RING, 64.0f, 0.0f, 260, EmitBy::Rate, 90.0f, 0, 0.0f,
     0.65f, 1.15f, 0.0f, 360.0f, false, 2.0f, 18.0f, 0.0f, 0.0f, 0.2f,
     true, 220.0f, 90.0f, 0.35f, true, 46.0f, 90.0f, 0.7f,
     {{0.0f, {0x56, 0xD2, 0xFF, 0x00}}, {0.25f, {0x60, 0x60, 0xFF, 0xA8}}, {0.7f, {0xBE, 0x50, 0xFF, 0xBC}}, {1.0f, {0xFF, 0xFF, 0xFF, 0x00}}}, 4,
     {{0.0f, 2.2f}, {0.3f, 4.0f}, {0.72f, 2.0f}, {1.0f, 0.45f}}, 4, false,
     160.0f, 1.0f, false, true, -1, 0, 0.0f, 0.0f, true, 120.0f, -1.0f, false, 2.0f},  // PORTAL
    {{}, 0, PV_SOFT, true, PES_CIRCLE, 42.0f, 42.0f, 260, EmitBy::Rate, 46.0f, 0, 0.0f,
     1.2f, 2.35f, 270.0f, 70.0f, false, 24.0f, 62.0f, 0.0f, -8.0f, 0.12f,
     true, 14.0f, 90.0f, 1.0f, true, 38.0f, 90.0f, 1.0f,
     {{0.0f, {0x78, 0xFF, 0x78, 0x00}}, {0.3f, {0x78, 0xFF, 0x96, 0x96}}, {0.7f, {0xFF, 0xE8, 0x5A, 0xB4}}, {1.0f, {0xFF, 0xFF, 0xFF, 0x00}}}, 4,
     {{0.0f, 1.0f}, {0.28f, 4.5f}, {0.7f, 7.5f}, {1.0f, 1.5f}}, 4, false,
     100.0f, 1.5f, false, true, -1, 0, 0.0f, 0.0f, true, 70.0f, -1.0f, false, 3.0f},  // HEAL
    {{}, 0, PV_SOFT, true, PES_CIRCLE, 34.0f, 34.0f, 96, EmitBy::Rate, 18.0f, 0, 0.0f,
     2.5f, 5.0f, 0.0f, 360.0f, false, 1.0f, 8.0f, 0.0f, 0.0f, 0.3f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0x5A, 0xBE, 0xFF, 0x00}}, {0.45f, {0x60, 0xDC, 0xFF, 0x48}}, {1.0f, {0xAA, 0x5A, 0xFF, 0x00}}}, 3,
     {{0.0f, 12.0f}, {0.35f, 30.0f}, {0.68f, 36.0f}, {1.0f, 10.0f}}, 4, false,
     -1.0f, 3.0f, false, true, -1, 0, 0.0f, 0.0f, true, 8.0f, -1.0f, false, 1.0f},  // GLOW_AURA
    {{}, 0, PV_SOFT, false, PES_CIRCLE, 6.0f, 6.0f, 192, EmitBy::Distance, 6.0f, 0, 0.0f,
     0.45f, 0.85f, 0.0f, 360.0f, false, 4.0f, 18.0f, 0.0f, 0.0f, 0.4f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xB4, 0xDC, 0xFF, 0x84}}, {1.0f, {0x50, 0x96, 0xFF, 0x00}}}, 2,
     {{0.0f, 5.5f}, {0.3f, 4.8f}, {0.72f, 2.4f}, {1.0f, 0.5f}}, 4, false,
     -1.0f, -1.0f, true, false, -1, 0, 0.0f, 0.0f, false, 0.0f, -1.0f, false, 2.0f},  // SOFT_TRAIL
    {{}, 0, PV_LINE, true, PES_CIRCLE, 8.0f, 8.0f, 320, EmitBy::Rate, 150.0f, 0, 0.0f,
     0.18f, 0.46f, 180.0f, 24.0f, false, 160.0f, 380.0f, 0.0f, 0.0f, 0.2f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xBE, 0xEB, 0xFF, 0xEB}}, {0.28f, {0xFF, 0xEE, 0x78, 0xD2}}, {1.0f, {0xFF, 0x5C, 0x16, 0x00}}}, 3,
     {{0.0f, 1.2f}, {0.35f, 0.9f}, {1.0f, 0.22f}}, 3, false,
     480.0f, 0.35f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, 1.25f, true, 8.0f},  // ENGINE_THRUST
    {{}, 0, PV_SOFT, false, PES_CIRCLE, 28.0f, 28.0f, 176, EmitBy::Rate, 28.0f, 0, 0.0f,
     2.2f, 4.2f, 270.0f, 24.0f, false, 20.0f, 48.0f, 0.0f, -10.0f, 0.06f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xA0, 0xDC, 0xFF, 0x34}}, {0.35f, {0xD2, 0xF5, 0xFF, 0x76}}, {1.0f, {0xEB, 0xFF, 0xFF, 0x00}}}, 3,
     {{0.0f, 1.4f}, {0.35f, 2.7f}, {0.82f, 5.2f}, {1.0f, 1.0f}}, 4, false,
     75.0f, 3.0f, true, false, PEP_BUBBLE_POP, 1, 0.65f, 0.2f, true, 12.0f, -1.0f, false, 14.0f},  // BUBBLES
    {{}, 0, PV_SOFT, true, PES_CIRCLE, 4.0f, 4.0f, 16, EmitBy::Burst, 0.0f, 8, 0.05f,
     0.15f, 0.32f, 0.0f, 360.0f, false, 10.0f, 42.0f, 0.0f, -8.0f, 0.12f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xDC, 0xFA, 0xFF, 0xBE}}, {1.0f, {0x78, 0xCD, 0xFF, 0x00}}}, 2,
     {{0.0f, 0.5f}, {0.3f, 2.4f}, {1.0f, 0.2f}}, 3, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, -1.0f, false, 2.0f},  // BUBBLE_POP
    {{}, 0, PV_SOFT, true, PES_RECT, 280.0f, 180.0f, 144, EmitBy::Rate, 28.0f, 0, 0.0f,
     0.45f, 1.1f, 0.0f, 360.0f, false, 2.0f, 12.0f, 0.0f, 0.0f, 0.3f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xB4, 0xDC, 0xFF, 0x00}}, {0.35f, {0xF0, 0xFF, 0xFF, 0xD2}}, {1.0f, {0xA0, 0xC8, 0xFF, 0x00}}}, 3,
     {{0.0f, 0.4f}, {0.35f, 5.5f}, {0.62f, 3.2f}, {1.0f, 0.3f}}, 4, false,
     -1.0f, 1.0f, false, false, -1, 0, 0.0f, 0.0f, true, 120.0f, -1.0f, false, 2.0f},  // TWINKLE
    {{{0xFF, 0x46, 0x48, 0xFF}, {0xFF, 0xD2, 0x30, 0xFF}, {0x48, 0xD6, 0x5C, 0xFF}, {0x40, 0xA6, 0xFF, 0xFF}, {0xB8, 0x5C, 0xFF, 0xFF}, {0xFF, 0x80, 0x30, 0xFF}}, 6, PV_RECT, false, PES_RECT, 420.0f, 18.0f, 256, EmitBy::Rate, 42.0f, 0, 0.0f,
     2.0f, 4.0f, 96.0f, 120.0f, false, 30.0f, 80.0f, 0.0f, 55.0f, 0.04f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xFF, 0xFF, 0xE6}}, {0.7f, {0xFF, 0xFF, 0xFF, 0xD8}}, {1.0f, {0xFF, 0xFF, 0xFF, 0x00}}}, 3,
     {{0.0f, 0.55f}, {1.0f, 0.4f}}, 2, true,
     180.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, -1.0f, false, 6.0f},  // CONFETTI
    {{}, 0, PV_SOFT, true, PES_CIRCLE, 12.0f, 12.0f, 180, EmitBy::Burst, 0.0f, 144, 0.16f,
     0.45f, 0.9f, 270.0f, 360.0f, false, 50.0f, 160.0f, 0.0f, -20.0f, 0.12f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xFA, 0xB4, 0x00}}, {0.3f, {0xFF, 0xEE, 0x5A, 0xDC}}, {1.0f, {0xFF, 0xFF, 0xFF, 0x00}}}, 3,
     {{0.0f, 1.5f}, {0.24f, 7.5f}, {0.62f, 5.0f}, {1.0f, 0.8f}}, 4, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, true, 120.0f, -1.0f, false, 1.0f},  // PICKUP_SPARKLE
    {{{0xFF, 0x50, 0x50, 0xFF}, {0xFF, 0xDC, 0x46, 0xFF}, {0x5A, 0xFF, 0x78, 0xFF}, {0x50, 0xBE, 0xFF, 0xFF}, {0xD2, 0x5A, 0xFF, 0xFF}}, 5, PV_LINE, true, -1, 0.0f, 0.0f, 700, EmitBy::Burst, 0.0f, 256, 0.08f,
     0.65f, 1.4f, 0.0f, 360.0f, false, 220.0f, 620.0f, 0.0f, 150.0f, 0.04f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xFF, 0xFF, 0xF0}}, {1.0f, {0xFF, 0xFF, 0xFF, 0x00}}}, 2,
     {{0.0f, 1.15f}, {0.35f, 0.9f}, {1.0f, 0.16f}}, 3, false,
     -1.0f, -1.0f, false, false, -1, 0, 0.0f, 0.0f, false, 0.0f, 1.35f, true, -1.0f},  // FIREWORK_BURST
    {{}, 0, PV_LINE, true, -1, 0.0f, 0.0f, 1, EmitBy::Burst, 0.0f, 1, 0.05f,
     0.9f, 1.1f, 270.0f, 8.0f, false, 280.0f, 340.0f, 0.0f, 180.0f, 0.02f,
     false, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f,
     {{0.0f, {0xFF, 0xF5, 0xC8, 0xFF}}, {1.0f, {0xFF, 0x60, 0x18, 0x00}}}, 2,
     {{0.0f, 1.2f}, {0.75f, 0.8f}, {1.0f, 0.35f}}, 3, false,
     -1.0f, -1.0f, false, false, PEP_FIREWORK_BURST, 1, 1.0f, 0.2f, false, 0.0f, 1.2f, true, 1.0f},  // FIREWORK_ROCKET
};

// applyPreset finds a script by position, so a missing row would shift each later preset onto its
// neighbour's settings. This catches a wrong count but not two rows in the wrong order: a new
// script has to go in at the same place as its descriptor, one lower because BLANK has none.
static_assert(sizeof(presetScripts) / sizeof(presetScripts[0]) == kPresetCount - 1);

// The setters in the one order every preset uses; the first refusal ends the sequence.
bool runScript(ParticleEmitter& e, const PresetScript& s) {
    // Copies only the used slots into a vector. With a count of zero the call is skipped and the
    // palette from the reset stays, which is not the same as passing an empty one: a record needs
    // at least one tint.
    if (s.paletteCount > 0 && !e.setTintPalette(vector<SDL_Color>(s.palette, s.palette + s.paletteCount)))
        return false;
    // The table uses PV_SOFT, PV_RECT and PV_LINE and none of the visuals that need a named
    // resource, so the last two arguments can be the same for each preset.
    if (!e.setVisual(s.visual, 0, -1)) return false;
    // A row that is not additive makes no call, so it gets the blend mode of a fresh emitter and
    // not one set here. This comes after setVisual in the fixed order; keep it there.
    if (s.additive && !e.setBlendMode(SDL_BLENDMODE_ADD)) return false;
    if (s.shape >= 0 && !e.setShape(static_cast<eParticleEmitterShape>(s.shape), s.shapeWidth, s.shapeHeight))
        return false;
    if (s.maxParticles > 0 && !e.setMaxParticles(s.maxParticles)) return false;
    if (s.emitBy == EmitBy::Burst) {
        // A single burst at time 0.0, a short duration and no looping together make the effect
        // one-shot. EXPLOSION, for example, becomes 260 particles at the start, a duration of 0.2
        // and then no repeat. The || chain stops at the first refusal, so the later calls of the
        // line are not made.
        if (!e.setBursts({{0.0f, s.burstCount}}) || !e.setDuration(s.duration) || !e.setLoop(false)) return false;
    } else if (s.emitBy == EmitBy::Rate) {
        if (!e.setEmissionRate(s.emission)) return false;
    } else if (!e.setEmissionDistance(s.emission)) {
        return false;
    }
    // Life span and direction are set for each preset, without a skip mark, so a row must always
    // give real values. The minimum comes first in both ranges; a life span with its ends swapped
    // is one the record validator would refuse.
    if (!e.setLifeSpan(s.lifeMin, s.lifeMax) || !e.setDirection(s.angle, s.spread)) return false;
    if (s.radial && !e.setDirectionMode(PDM_RADIAL)) return false;
    if (!e.setSpeed(s.speedMin, s.speedMax) || !e.setPhysics(s.gravityX, s.gravityY, s.damping)) return false;
    if (s.attracts && !e.setAttraction(s.attractionStrength, s.attractionRadius, s.attractionFalloff)) return false;
    if (s.orbits && !e.setOrbit(s.orbitStrength, s.orbitRadius, s.orbitFalloff)) return false;
    if (!e.setColorKeys(vector<ParticleColorKey>(s.colors, s.colors + s.colorCount))) return false;
    // Exactly one of the two setters runs. The negation sits inside each branch, so the condition
    // as a whole is true when the chosen setter refuses.
    if (s.scaleRamp ? !e.setScaleRamp(s.scales[0].scale, s.scales[1].scale)
                    : !e.setScaleKeys(vector<ParticleScaleKey>(s.scales, s.scales + s.scaleCount)))
        return false;
    // From here on several tests use >= 0 and not > 0, so that a row can ask for an explicit zero;
    // only a negative number leaves the reset value in place.
    if (s.velocityLimit >= 0.0f && !e.setVelocityLimit(s.velocityLimit)) return false;
    if (s.warmUp >= 0.0f && !e.setWarmUp(s.warmUp)) return false;
    if (s.oldestFirst && !e.setDrawOrder(PDO_OLDEST_FIRST)) return false;
    if (s.localSpace && !e.setLocalSpace(true)) return false;
    // The outer braces build a list with one entry, so a script can name a single sub-emitter
    // although the record format has room for eight. Its four values go in the order preset,
    // trigger, probability, inheritance.
    if (s.subPreset >= 0 &&
        !e.setSubEmitters({{s.subPreset, s.subTrigger, s.subProbability, s.subInheritance}}))
        return false;
    // The start angle is 0.0 for each preset; the rows vary only the spin, such as 180.0 for
    // FALLING_LEAVES.
    if (s.spins && !e.setRotation(0.0f, s.spin)) return false;
    if (s.stretch >= 0.0f && !e.setStretch(s.stretch, s.aligned)) return false;
    if (s.turbulence >= 0.0f && !e.setTurbulence(s.turbulence)) return false;
    return true;
}

}  // namespace

// Returns false both for an unknown preset and for a setter that refuses, but the emitter's state
// differs. An unknown number leaves it untouched, while a refusal midway leaves it with its
// particles gone, the new preset number stored and only the settings made so far.
bool ParticleEmitter::applyPreset(eParticleEffectPreset preset) {
    // Must come before the first change, both to keep the emitter as it was on failure and because
    // the number is used as an index below.
    if (!isValidParticlePreset(preset)) return false;
    PIMPL& p = emitterPart(*this);
    p.clearParticles();
    p.status = GS_NONE;
    // Has to run before the script, because scripts skip the setters they do not need and rely on
    // fresh values there. Without it, going from PORTAL to SMOKE would keep PORTAL's attraction,
    // orbit and local space, none of which SMOKE's row touches.
    p.resetParameters();
    // This and the next lines put the run state back to the beginning, so that time and a finished
    // emission from the previous effect do not carry over into the new one.
    p.elapsed = 0.0f;
    p.cycleStart = true;
    p.emissionFinished = false;
    p.spawnVelocityX = p.spawnVelocityY = 0.0f;
    p.subEmitterDepth = 0;
    p.preset = preset;
    // Must return before the table is indexed, since BLANK's number 0 would give -1. Its whole
    // script is this one call, which sets the speed range to zero.
    if (preset == PEP_BLANK) return setSpeed(0.0f, 0.0f);
    // The table starts at CLOUD, hence the shift by one: CLOUD (1) reads row 0 and FIREWORK_ROCKET
    // (38) reads row 37, the last.
    return runScript(*this, presetScripts[preset - 1]);
}

}  // namespace Kestrova
