// The built-in presets: the descriptor table and, for all 39, the parameters each one sets,
// compared field by field with the preset tables kept in tests/data/particles (typed from the
// design tables, one row per preset, independent of the kit's own data).
#include <SDL3/SDL_blendmode.h>

#include <map>
#include <sstream>

#include "particle_fixture.h"

namespace {

using namespace Kestrova;

// Splits on every occurrence of the separator and keeps empty parts, so the result has at least
// one element: "1, 2, 3" with ", " gives three parts, and text without the separator comes back
// whole. The separator must not be empty, because then the search would match at the same place
// each time and the loop would not end.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t next = text.find(separator, at);
        parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) return parts;
        at = next + separator.size();
    }
}

// std::stof stops at the first character that is not part of a number, so a cell may carry a word
// after its value. Text that does not begin with a number throws, which fails the running test.
float number(const std::string& text) { return std::stof(text); }

// The cell must contain "..": "0.5..1.2" gives the pair 0.5 and 1.2.
std::pair<float, float> range(const std::string& text) {
    const auto parts = split(text, "..");
    return {number(parts[0]), number(parts[1])};
}

// Expects eight hex digits in the order red, green, blue, alpha, with or without a leading '#'.
// "#FF8000C0" becomes 255, 128, 0, 192. With fewer digits the value would slide down into the
// lower channels.
SDL_Color hexColor(const std::string& text) {
    const unsigned v = static_cast<unsigned>(std::stoul(text.substr(text.find('#') + 1), nullptr, 16));
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// Drops the first and last character without looking at them, so the cell has to be wrapped in a
// pair of quoting characters.
std::string unquoted(const std::string& text) { return text.substr(1, text.size() - 2); }

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// never scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// SDL_Color has no comparison of its own, so each channel is checked separately, and one wrong
// channel does not hide the others.
void expectColor(const SDL_Color& got, const SDL_Color& want, const std::string& what) {
    EXPECT_EQ(got.r, want.r) << what;
    EXPECT_EQ(got.g, want.g) << what;
    EXPECT_EQ(got.b, want.b) << what;
    EXPECT_EQ(got.a, want.a) << what;
}

TEST_F(ParticleTest, TheDescriptorTableListsThe39Presets) {
    const auto rows = readTableRows("preset_descriptors.md");
    ASSERT_EQ(rows.size(), 39u);
    ASSERT_EQ(mgr().getPresetCount(), 39);
    int oneShots = 0;
    for (const auto& row : rows) {
        const int id = std::stoi(row[0]);
        const ParticlePresetDesc* desc = mgr().getPresetDesc(id);
        // Fatal on purpose: the lines below read through the pointer.
        ASSERT_NE(desc, nullptr) << id;
        // The lookup takes a plain number or the enum, and both forms must give the same
        // descriptor object, not just an equal one.
        EXPECT_EQ(desc, mgr().getPresetDesc(eParticleEffectPreset(id)));
        EXPECT_EQ(desc->id, id);
        EXPECT_EQ(unquoted(row[1]), desc->name);
        EXPECT_EQ(unquoted(row[3]), desc->description);
        EXPECT_EQ(desc->oneShot, row[2] == "yes") << row[1];
        // The flag adds 0 or 1, so the sum is the number of one-shot presets.
        oneShots += desc->oneShot;
    }
    EXPECT_EQ(oneShots, 14);
    // Valid ids run from 0 to 38, so 39 and -1 are the nearest ids outside the table on either
    // side.
    EXPECT_EQ(mgr().getPresetDesc(39), nullptr);
    EXPECT_EQ(mgr().getPresetDesc(-1), nullptr);
    EXPECT_EQ(mgr().getPresetDesc(eParticleEffectPreset(39)), nullptr);
    EXPECT_FALSE(isValidParticlePreset(-1));
}

// Motion table columns: Preset, Visual, Shape, Max, Emission, Life, Direction, Speed, Physics.
void checkMotion(ParticleEmitter& e, const std::vector<std::string>& row) {
    const std::string& name = row[0];
    eParticleVisual visual;
    e.getVisual(&visual, nullptr, nullptr);
    // The lookups below use at(), which throws on a word missing from the map, so a misspelt cell
    // fails the test and is not skipped.
    const std::map<std::string, eParticleVisual> visuals{{"Rect", PV_RECT}, {"Soft", PV_SOFT}, {"Line", PV_LINE}};
    const auto words = split(row[1], " ");
    EXPECT_EQ(visual, visuals.at(words[0])) << name;
    // A second word in the cell means additive blending. A single word expects 1, which is the
    // value of SDL_BLENDMODE_BLEND.
    EXPECT_EQ(e.getBlendMode(), words.size() > 1 ? unsigned(SDL_BLENDMODE_ADD) : 1u) << name;

    eParticleEmitterShape shape;
    float w, h;
    e.getShape(&shape, &w, &h);
    // A dash stands for a point emitter, whose width and height are not compared.
    if (row[2] == "-") {
        EXPECT_EQ(shape, PES_POINT) << name;
    } else {
        const std::map<std::string, eParticleEmitterShape> shapes{
            {"Rect", PES_RECT}, {"Circle", PES_CIRCLE}, {"Ring", PES_RING}, {"Ellipse", PES_ELLIPSE}};
        // The shape word ends at the first space and the two sizes follow: "Ellipse 40, 20" gives
        // the word "Ellipse" and the numbers 40 and 20.
        const size_t space = row[2].find(' ');
        const auto size = split(row[2].substr(space + 1), ", ");
        EXPECT_EQ(shape, shapes.at(row[2].substr(0, space))) << name;
        EXPECT_EQ(w, number(size[0])) << name;
        EXPECT_EQ(h, number(size[1])) << name;
    }
    // A dash means that the preset leaves the maximum at 128.
    EXPECT_EQ(e.getMaxParticles(), row[3] == "-" ? 128 : std::stoi(row[3])) << name;

    const std::string& emission = row[4];
    // The emission cell takes one of three forms, and each one also fixes what the others would
    // set. A steady rate goes with no bursts, an endless duration of -1 and looping.
    if (startsWith(emission, "rate ")) {
        EXPECT_EQ(e.getEmissionRate(), number(emission.substr(5))) << name;
        EXPECT_TRUE(e.getBursts().empty()) << name;
        EXPECT_EQ(e.getDuration(), -1.0f) << name;
        EXPECT_TRUE(e.getLoop()) << name;
    } else if (startsWith(emission, "distance ")) {
        EXPECT_EQ(e.getEmissionDistance(), number(emission.substr(9))) << name;
        EXPECT_EQ(e.getEmissionRate(), 0.0f) << name;
    } else {
        // Whatever is neither a rate nor a distance is read as a burst. The first six characters
        // are skipped, then "40; 0.5" means one burst of 40 particles at time 0 and a duration of
        // 0.5, without looping.
        const auto parts = split(emission.substr(6), "; ");
        // An ASSERT here leaves only this function. The calling test goes on with the appearance
        // check of the same preset.
        ASSERT_EQ(e.getBursts().size(), 1u) << name;
        EXPECT_EQ(e.getBursts()[0].time, 0.0f) << name;
        EXPECT_EQ(e.getBursts()[0].count, std::stoi(parts[0])) << name;
        EXPECT_EQ(e.getDuration(), number(parts[1])) << name;
        EXPECT_FALSE(e.getLoop()) << name;
        EXPECT_EQ(e.getEmissionRate(), 0.0f) << name;
    }
    float a, b, c;
    e.getLifeSpan(&a, &b);
    // Floats are compared exactly, so a table value has to parse to the very same float that the
    // preset sets.
    EXPECT_EQ(std::make_pair(a, b), range(row[5])) << name;
    e.getDirection(&a, &b);
    const auto direction = split(row[6], ", ");
    EXPECT_EQ(a, number(direction[0])) << name;
    EXPECT_EQ(b, number(direction[1])) << name;
    // The word "radial" anywhere in the direction cell selects the radial mode; without it the
    // mode must be fixed.
    EXPECT_EQ(e.getDirectionMode(), row[6].find("radial") != std::string::npos ? PDM_RADIAL : PDM_FIXED) << name;
    e.getSpeed(&a, &b);
    EXPECT_EQ(std::make_pair(a, b), range(row[7])) << name;
    e.getPhysics(&a, &b, &c);
    const auto physics = split(row[8], ", ");
    EXPECT_EQ(a, number(physics[0])) << name;
    EXPECT_EQ(b, number(physics[1])) << name;
    EXPECT_EQ(c, number(physics[2])) << name;
}

// Appearance table columns: Preset, Colour keys, Scale, Other.
void checkAppearance(ParticleEmitter& e, const std::vector<std::string>& row) {
    const std::string& name = row[0];
    // Keys are parted by ", " and each one is a time and a colour joined by ':', as in
    // "0:#FFFFFFFF, 1:#FF000000".
    const auto colorKeys = split(row[1], ", ");
    ASSERT_EQ(e.getColorKeys().size(), colorKeys.size()) << name;
    for (size_t i = 0; i < colorKeys.size(); ++i) {
        const auto key = split(colorKeys[i], ":");
        EXPECT_EQ(e.getColorKeys()[i].time, number(key[0])) << name;
        expectColor(e.getColorKeys()[i].color, hexColor(key[1]), name);
    }
    // A ramp is short for two keys at times 0 and 1: "ramp 1, 0.2" expects scale 1 at birth and
    // 0.2 at the end. Other cells list their keys as time:scale pairs.
    if (startsWith(row[2], "ramp ")) {
        const auto ends = split(row[2].substr(5), ", ");
        ASSERT_EQ(e.getScaleKeys().size(), 2u) << name;
        EXPECT_EQ(e.getScaleKeys()[0].time, 0.0f) << name;
        EXPECT_EQ(e.getScaleKeys()[0].scale, number(ends[0])) << name;
        EXPECT_EQ(e.getScaleKeys()[1].time, 1.0f) << name;
        EXPECT_EQ(e.getScaleKeys()[1].scale, number(ends[1])) << name;
    } else {
        const auto scaleKeys = split(row[2], ", ");
        ASSERT_EQ(e.getScaleKeys().size(), scaleKeys.size()) << name;
        for (size_t i = 0; i < scaleKeys.size(); ++i) {
            const auto key = split(scaleKeys[i], ":");
            EXPECT_EQ(e.getScaleKeys()[i].time, number(key[0])) << name;
            EXPECT_EQ(e.getScaleKeys()[i].scale, number(key[1])) << name;
        }
    }

    // What the "Other" column leaves out keeps a new emitter's value.
    std::vector<SDL_Color> palette{{255, 255, 255, 255}};
    // The listed items overwrite these starting values and all of them are compared after the
    // loop, so a preset that sets something its row does not mention fails as well.
    float limit = 0, warmUp = 0, spin = 0, stretch = 0, turbulence = 0;
    bool aligned = false, localSpace = false;
    eParticleDrawOrder order = PDO_STORE;
    float attraction[3] = {0, 0, 0}, orbit[3] = {0, 0, 0};
    std::vector<ParticleSubEmitter> subs;
    if (row[3] != "-") {
        for (const std::string& item : split(row[3], "; ")) {
            if (startsWith(item, "tint palette ")) {
                // Listed colours replace the single white entry, they do not add to it.
                palette.clear();
                for (const std::string& c : split(item.substr(13), ", ")) palette.push_back(hexColor(c));
            } else if (startsWith(item, "velocity limit ")) {
                limit = number(item.substr(15));
            } else if (startsWith(item, "warm-up ")) {
                warmUp = number(item.substr(8));
            } else if (item == "draw order 1") {
                order = PDO_OLDEST_FIRST;
            } else if (item == "local space") {
                localSpace = true;
            } else if (startsWith(item, "attraction ") || startsWith(item, "orbit ")) {
                // Both items carry three numbers after their first word, so one branch fills
                // whichever array the word picks.
                float* field = startsWith(item, "orbit ") ? orbit : attraction;
                const auto values = split(item.substr(item.find(' ') + 1), ", ");
                for (int i = 0; i < 3; ++i) field[i] = number(values[i]);
            } else if (startsWith(item, "spin ")) {
                spin = number(item.substr(5));
            } else if (startsWith(item, "stretch ")) {
                // In "stretch 0.5 aligned" the second word is the amount, and the optional last
                // word switches the alignment on.
                stretch = number(split(item, " ")[1]);
                aligned = item.find("aligned") != std::string::npos;
            } else if (startsWith(item, "turbulence ")) {
                turbulence = number(item.substr(11));
            } else if (startsWith(item, "sub-emitter ")) {
                // The first field is the name of the preset to spawn. The other three start with
                // labels of 8, 12 and 12 characters, spaces included, which are cut off before the
                // number is read.
                const auto fields = split(item.substr(12), ", ");
                int preset = -1;
                // The table names the preset while the emitter stores its id. A name that matches
                // nothing leaves -1, an id that no preset has.
                for (int id = 0; id < 39; ++id)
                    if (fields[0] == findParticlePresetDesc(id)->name) preset = id;
                subs.push_back({preset, std::stoi(fields[1].substr(8)), number(fields[2].substr(12)),
                                number(fields[3].substr(12))});
            } else {
                // An item that no branch knows is reported, so new wording in the table cannot
                // pass unchecked.
                ADD_FAILURE() << name << ": unknown item " << item;
            }
        }
    }
    ASSERT_EQ(e.getTintPalette().size(), palette.size()) << name;
    for (size_t i = 0; i < palette.size(); ++i) expectColor(e.getTintPalette()[i], palette[i], name);
    EXPECT_EQ(e.getVelocityLimit(), limit) << name;
    EXPECT_EQ(e.getWarmUp(), warmUp) << name;
    EXPECT_EQ(e.getDrawOrder(), order) << name;
    EXPECT_EQ(e.getLocalSpace(), localSpace) << name;
    float a, b, c;
    e.getAttraction(&a, &b, &c);
    EXPECT_EQ(a, attraction[0]) << name;
    EXPECT_EQ(b, attraction[1]) << name;
    EXPECT_EQ(c, attraction[2]) << name;
    e.getOrbit(&a, &b, &c);
    EXPECT_EQ(a, orbit[0]) << name;
    EXPECT_EQ(b, orbit[1]) << name;
    EXPECT_EQ(c, orbit[2]) << name;
    e.getRotation(&a, &b);
    // The table has a column entry only for the second rotation value; the first must be 0 for
    // every preset.
    EXPECT_EQ(a, 0.0f) << name;
    EXPECT_EQ(b, spin) << name;
    bool align;
    e.getStretch(&a, &align);
    EXPECT_EQ(a, stretch) << name;
    EXPECT_EQ(align, aligned) << name;
    EXPECT_EQ(e.getTurbulence(), turbulence) << name;
    ASSERT_EQ(e.getSubEmitters().size(), subs.size()) << name;
    for (size_t i = 0; i < subs.size(); ++i) {
        EXPECT_EQ(e.getSubEmitters()[i].preset, subs[i].preset) << name;
        EXPECT_EQ(e.getSubEmitters()[i].trigger, subs[i].trigger) << name;
        EXPECT_EQ(e.getSubEmitters()[i].probability, subs[i].probability) << name;
        EXPECT_EQ(e.getSubEmitters()[i].velocityInheritance, subs[i].velocityInheritance) << name;
    }
}

TEST_F(ParticleTest, EveryPresetSetsTheParametersOfItsTables) {
    const auto motion = readTableRows("preset_motion.md");
    const auto appearance = readTableRows("preset_appearance.md");
    // Both tables hold 38 rows for the ids 1 to 38, in id order. Id 0 has no row, which is why the
    // loop looks up i + 1.
    ASSERT_EQ(motion.size(), 38u);
    ASSERT_EQ(appearance.size(), 38u);
    ParticleEmitter& e = emitter();
    for (size_t i = 0; i < motion.size(); ++i) {
        ASSERT_EQ(motion[i][0], appearance[i][0]);
        const ParticlePresetDesc* desc = findParticlePresetDesc(int(i) + 1);
        ASSERT_EQ(motion[i][0], desc->name);
        // Start from another preset each time: nothing may carry over.
        ASSERT_TRUE(e.applyPreset(i % 2 ? PEP_SPELL_AURA : PEP_RAIN)) << desc->name;
        ASSERT_TRUE(e.applyPreset(eParticleEffectPreset(desc->id))) << desc->name;
        EXPECT_EQ(e.getPreset(), desc->id);
        EXPECT_EQ(e.status(), GS_NONE);
        checkMotion(e, motion[i]);
        checkAppearance(e, appearance[i]);
        // These three have no table column, so every preset must leave them at the values given
        // here.
        EXPECT_EQ(e.getSimulationScale(), 1.0f) << desc->name;
        EXPECT_EQ(e.getVelocityInheritance(), 0.0f) << desc->name;
        EXPECT_EQ(e.getCollisionSet(), 0) << desc->name;
    }
}

TEST_F(ParticleTest, BlankResetsAPlayingEmitterButKeepsPlaceSeedAndVisibility) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.applyPreset(PEP_FIRE));
    ASSERT_TRUE(e.setPosition(100, 200));
    ASSERT_TRUE(e.setSeed(77));
    ASSERT_TRUE(e.setVisible(false));
    SceneLayerTile* layer = floorLayer();
    ASSERT_TRUE(e.setCollision(layer, PCM_BOUNCE, 1));
    ASSERT_TRUE(e.play());
    ASSERT_TRUE(e.update(0.1f));
    // Without live particles at this point, the zero count expected after the reset would prove
    // nothing.
    ASSERT_GT(e.getLiveCount(), 0);

    ASSERT_TRUE(e.applyPreset(PEP_BLANK));
    EXPECT_EQ(e.status(), GS_NONE);
    EXPECT_EQ(e.getLiveCount(), 0);
    EXPECT_EQ(e.getPreset(), PEP_BLANK);
    EXPECT_EQ(e.getX(), 100.0f);
    EXPECT_EQ(e.getY(), 200.0f);
    EXPECT_EQ(e.getSeed(), 77u);
    EXPECT_FALSE(e.isVisible());
    // Unlike position, seed and visibility, the collision layer is dropped by the reset.
    EXPECT_EQ(e.getCollisionTileLayer(), nullptr);
    float a, b;
    e.getSpeed(&a, &b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(e.getBlendMode(), 1u);
    // A blank emitter can still be played; it just emits nothing during half a second.
    ASSERT_TRUE(e.play());
    ASSERT_TRUE(e.update(0.5f));
    EXPECT_EQ(e.getLiveCount(), 0);
}

TEST_F(ParticleTest, UnknownPresetsLeaveAPlayingEmitterPlaying) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.applyPreset(PEP_SNOW));
    ASSERT_TRUE(e.play());
    // Particles are already alive right after play(), before any update, and this count must
    // survive the refused call.
    const int live = e.getLiveCount();
    ASSERT_GT(live, 0);
    EXPECT_FALSE(e.applyPreset(eParticleEffectPreset(39)));
    EXPECT_EQ(e.status(), GS_ENABLED);
    EXPECT_EQ(e.getLiveCount(), live);
    EXPECT_EQ(e.getPreset(), PEP_SNOW);
}

TEST_F(ParticleTest, OneShotPresetsBurstOnceAndEnd) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.applyPreset(PEP_EXPLOSION));
    ASSERT_TRUE(e.play());
    // The whole burst appears inside play(), before the first update.
    EXPECT_EQ(e.getLiveCount(), 260);
    // Twenty steps of 0.05 make one second, by which time every particle of the burst has died and
    // the emitter has ended by itself.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(e.update(0.05f));
    EXPECT_EQ(e.getLiveCount(), 0);
    EXPECT_EQ(e.status(), GS_ONESHOT_END);
}

}  // namespace
