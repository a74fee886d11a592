// The "Advanced effects" panel: rendering, forces, transform, simulation, seed and collision
// of the open emitter (its burst and sub-emitter lists live in effects_timed_lists.cpp).
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_blendmode.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "editors/ctrl_effects.h"
#include "editors/effects_ids.h"
#include "editors/effects_panel_fields.h"
#include "editors/effects_widget_table.h"
#include "shell/placement.h"
#include "shell/refused_number_note.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using K = EffectsWidgetKind;

namespace {

struct BlendEntry {
    const char* caption;
    unsigned value;
};

const BlendEntry BLENDS[] = {{"None", SDL_BLENDMODE_NONE},
                             {"Alpha blend", SDL_BLENDMODE_BLEND},
                             {"Additive", SDL_BLENDMODE_ADD},
                             {"Multiply", SDL_BLENDMODE_MOD}};
constexpr int BLEND_COUNT = sizeof BLENDS / sizeof BLENDS[0];
constexpr int BLEND_DEFAULT_ENTRY = 2;
const char* const DRAW_ORDERS[] = {"Store", "Oldest first", "Youngest first"};
const char* const COLLISIONS[] = {"None", "Bounce", "Stop", "Kill"};

// clang-format off
const EffectsWidgetRow ADVANCED_ROWS[] = {
    {K::FRAME, 1635, "AdvancedMotionFrame", "", 5, 34, 232, 177, 0, 0, 0, 0, "Rendering and particle motion settings", 0},
    {K::TITLE, 1729, "MotionTitle", "Motion", 0, 0, 0, 0, 0, 0, 0, 0, "Particle rendering and motion settings", 0},
    {K::LABEL, 1667, "BlendLabel", "Blend mode:", 12, 48, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::BLEND, "Blend", "", 124, 45, 111, 19, 0, 0, 0, 0, "Particle blend mode", 0},
    {K::LABEL, 1669, "DrawLabel", "Draw order:", 12, 71, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::DRAW_ORDER, "DrawOrder", "", 124, 68, 111, 19, 0, 0, 0, 0, "Particle draw order", 0},
    {K::LABEL, 1671, "EmissionDistanceLabel", "Emission distance:", 12, 94, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::EMISSION_DISTANCE, "EmissionDistance", "", 130, 91, 100, 19, 0, 1000000, 0, 0, "Distance between spawned particles along the emitter direction", 0},
    {K::LABEL, 1673, "VelocityLimitLabel", "Velocity limit:", 12, 117, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::VELOCITY_LIMIT, "VelocityLimit", "", 130, 114, 100, 19, 0, 100000, 0, 0, "Maximum particle velocity, 0 disables the limit", 0},
    {K::LABEL, 1675, "VelocityInheritLabel", "Velocity inheritance:", 12, 140, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::VELOCITY_INHERIT, "VelocityInherit", "", 142, 137, 88, 19, 0, 10000, 0, 0, "Emitter velocity inherited by particles", 0},
    {K::LABEL, 1647, "GravityXLabel", "Gravity X:", 12, 163, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::GRAVITY_X, "GravityX", "", 130, 160, 100, 19, -100000, 100000, 0, 0, "Horizontal gravity", 0},
    {K::LABEL, 1649, "GravityYLabel", "Gravity Y:", 12, 186, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::GRAVITY_Y, "GravityY", "", 130, 183, 100, 19, -100000, 100000, 0, 0, "Vertical gravity", 0},
    {K::FRAME, 1646, "AdvancedForcesFrame", "", 245, 34, 232, 200, 0, 0, 0, 0, "Particle force settings", 0},
    {K::TITLE, 1730, "ForcesTitle", "Forces", 0, 0, 0, 0, 0, 0, 0, 0, "Particle force settings", 0},
    {K::LABEL, 1651, "DampingLabel", "Damping:", 252, 48, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::DAMPING, "Damping", "", 370, 45, 100, 19, 0, 100000, 0, 0, "Velocity damping", 0},
    {K::LABEL, 1653, "TurbulenceLabel", "Turbulence:", 252, 71, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::TURBULENCE, "Turbulence", "", 370, 68, 100, 19, 0, 100000, 0, 0, "Random turbulence strength", 0},
    {K::LABEL, 1677, "AttractionLabel", "Attraction:", 252, 94, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::ATTRACTION, "Attraction", "", 370, 91, 100, 19, -100000, 100000, 0, 0, "Attraction strength toward the emitter position", 0},
    {K::LABEL, 1679, "AttractionRadiusLabel", "Attraction radius:", 252, 117, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::ATTRACTION_RADIUS, "AttractionRadius", "", 370, 114, 100, 19, 0, 1000000, 0, 0, "Attraction radius", 0},
    {K::LABEL, 1681, "AttractionFalloffLabel", "Attraction falloff:", 252, 140, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::ATTRACTION_FALLOFF, "AttractionFalloff", "", 370, 137, 100, 19, 0, 10000, 1, 0, "Attraction falloff", 0},
    {K::LABEL, 1683, "OrbitLabel", "Orbit:", 252, 163, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::ORBIT, "Orbit", "", 370, 160, 100, 19, -100000, 100000, 0, 0, "Orbit force around the emitter position", 0},
    {K::LABEL, 1685, "OrbitRadiusLabel", "Orbit radius:", 252, 186, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::ORBIT_RADIUS, "OrbitRadius", "", 370, 183, 100, 19, 0, 1000000, 0, 0, "Orbit radius", 0},
    {K::LABEL, 1687, "OrbitFalloffLabel", "Orbit falloff:", 252, 209, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::ORBIT_FALLOFF, "OrbitFalloff", "", 370, 206, 100, 19, 0, 10000, 1, 0, "Orbit falloff", 0},
    {K::FRAME, 1689, "TransformFrame", "", 5, 219, 232, 154, 0, 0, 0, 0, "Particle scale, rotation and stretch settings", 0},
    {K::TITLE, 1731, "TransformTitle", "Transform", 0, 0, 0, 0, 0, 0, 0, 0, "Particle scale, rotation and stretch settings", 0},
    {K::LABEL, 1690, "ScaleStartLabel", "Scale at birth:", 12, 233, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::SCALE_START, "ScaleStart", "", 130, 230, 100, 19, 0, 10000, 1, 0, "Particle scale at birth", 0},
    {K::LABEL, 1692, "ScaleEndLabel", "Scale at death:", 12, 256, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::SCALE_END, "ScaleEnd", "", 130, 253, 100, 19, 0, 10000, 1, 0, "Particle scale at death", 0},
    {K::LABEL, 1694, "RotationLabel", "Rotation (deg):", 12, 279, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::ROTATION, "Rotation", "", 130, 276, 100, 19, -100000, 100000, 0, 0, "Initial particle rotation angle", 0},
    {K::LABEL, 1696, "SpinLabel", "Spin (deg/s):", 12, 302, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::SPIN, "Spin", "", 130, 299, 100, 19, -100000, 100000, 0, 0, "Particle spin velocity", 0},
    {K::LABEL, 1698, "StretchLabel", "Stretch:", 12, 325, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::STRETCH, "Stretch", "", 130, 322, 100, 19, 0, 10000, 0, 0, "Stretch amount", 0},
    {K::CHECK, EffectsId::ALIGN_VELOCITY, "AlignVelocity", "Align to velocity", 122, 345, 110, 19, 0, 0, 0, 0, "Align stretched particles to velocity", 0},
    {K::FRAME, 1701, "SimulationFrame", "", 5, 381, 228, 135, 0, 0, 0, 0, "Simulation and collision settings", 0},
    {K::TITLE, 1732, "SimulationTitle", "Simulation & Collision", 0, 0, 0, 0, 0, 0, 0, 0, "Particle simulation and collision settings", 0},
    {K::LABEL, 1702, "SimScaleLabel", "Simulation scale:", 12, 395, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::SIMULATION_SCALE, "SimulationScale", "", 130, 392, 100, 19, 0, 10000, 1, 0, "Simulation speed multiplier", 0},
    {K::LABEL, 1704, "WarmupLabel", "Warm-up:", 12, 418, 0, 0, 0, 0, 0, 0, "", 0},
    {K::ICON, EffectsId::WARMUP_ICON, "WarmupIcon", "", 130, 414, 0, 0, 0, 0, 0, 0, "Warm-up time in seconds", ResourceManager::kWgtTimeIcon},
    {K::FRACTION, EffectsId::WARMUP, "WarmUp", "", 155, 415, 75, 19, 0, 30, 0, 0, "Pre-simulate the effect by this many seconds", 0},
    {K::LABEL, 1706, "SeedLabel", "Seed:", 12, 437, 0, 0, 0, 0, 0, 0, "", 0},
    {K::LABEL, 1708, "CollisionLabel", "Collision mode:", 12, 464, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::COLLISION, "Collision", "", 130, 461, 100, 19, 0, 0, 0, 0, "Collision with a Scene tile layer only, no particle-to-particle", 0},
    {K::LABEL, 1710, "BounceLabel", "Bounciness:", 12, 487, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::BOUNCINESS, "Bounciness", "", 130, 488, 96, 19, 0, 10000, 1, 0, "Collision bounciness", 0},
    {K::FRAME, 1712, "TimedBurstFrame", "", 245, 242, 232, 85, 0, 0, 0, 0, "Timed burst settings", 0},
    {K::TITLE, 1798, "TimedBurstTitle", "Timed bursts", 0, 0, 0, 0, 0, 0, 0, 0, "Timed burst settings", 0},
    {K::LABEL, 1799, "TimedEntryLabel", "Burst:", 252, 256, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::TIMED_ENTRY, "TimedEntry", "", 290, 253, 118, 19, 0, 0, 0, 0, "Select a saved timed burst", 0},
    {K::BUTTON, EffectsId::ADD_TIMED_BURST, "AddTimedBurst", "+", 415, 253, 20, 19, 0, 0, 0, 0, "Add a timed burst, up to 16", 0},
    {K::BUTTON, EffectsId::DELETE_TIMED_BURST, "DeleteTimedBurst", "-", 442, 253, 20, 19, 0, 0, 0, 0, "Delete the selected timed burst", 0},
    {K::LABEL, 1714, "TimedTimeLabel", "Time:", 252, 279, 0, 0, 0, 0, 0, 0, "", 0},
    {K::ICON, EffectsId::TIMED_TIME_ICON, "TimedTimeIcon", "", 336, 275, 0, 0, 0, 0, 0, 0, "Timed burst time in seconds", ResourceManager::kWgtTimeIcon},
    {K::FRACTION, EffectsId::TIMED_TIME, "TimedTime", "", 361, 276, 75, 19, 0, 300, 0, 0, "Timed burst time in seconds", 0},
    {K::LABEL, 1716, "TimedCountLabel", "Particle count:", 252, 302, 0, 0, 0, 0, 0, 0, "", 0},
    {K::NUMBER, EffectsId::TIMED_COUNT, "TimedCount", "", 343, 299, 93, 19, 1, 65536, 1, 0, "Timed burst particle count", 0},
    {K::FRAME, 1718, "SubEmitterFrame", "", 245, 335, 232, 131, 0, 0, 0, 0, "Sub-emitter settings", 0},
    {K::TITLE, 1733, "SubEmitterTitle", "Sub-emitters", 0, 0, 0, 0, 0, 0, 0, 0, "Sub-emitter settings", 0},
    {K::LABEL, 1803, "SubEntryLabel", "Entry:", 252, 349, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::SUB_ENTRY, "SubEntry", "", 290, 346, 118, 19, 0, 0, 0, 0, "Select a saved sub-emitter", 0},
    {K::BUTTON, EffectsId::ADD_SUB_EMITTER, "AddSubEmitter", "+", 415, 346, 20, 19, 0, 0, 0, 0, "Add a sub-emitter, up to 8", 0},
    {K::BUTTON, EffectsId::DELETE_SUB_EMITTER, "DeleteSubEmitter", "-", 442, 346, 20, 19, 0, 0, 0, 0, "Delete the selected sub-emitter", 0},
    {K::LABEL, 1719, "SubPresetLabel", "Preset:", 252, 372, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::SUB_PRESET, "SubPreset", "", 298, 369, 142, 19, 0, 0, 0, 0, "One-shot preset emitted by the selected sub-emitter", 0},
    {K::CHECK, EffectsId::SUB_DEATH, "SubDeath", "On death", 252, 392, 100, 19, 0, 0, 1, 0, "Emit sub-effect when a particle dies", 0},
    {K::CHECK, EffectsId::SUB_COLLISION, "SubCollision", "On collision", 370, 392, 100, 19, 0, 0, 0, 0, "Emit sub-effect on the first collision with a Scene tile layer", 0},
    {K::LABEL, 1723, "SubProbLabel", "Trigger probability:", 252, 418, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::SUB_PROBABILITY, "SubProbability", "", 370, 415, 100, 19, 0, 1, 0.2f, 0.0001f, "Chance per trigger from 0.0000 to 1.0000 (0% to 100%)", 0},
    {K::LABEL, 1725, "SubInheritLabel", "Velocity inheritance:", 252, 441, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::SUB_INHERITANCE, "SubInheritance", "", 382, 438, 88, 19, 0, 10000, 0, 0, "Velocity inherited by the sub-emitter", 0},
};
// clang-format on

Main& kit() { return Main::instance(); }

int blendEntryOf(unsigned mode) {
    for (int i = 0; i < BLEND_COUNT; ++i)
        if (BLENDS[i].value == mode) return i + 1;
    return BLEND_DEFAULT_ENTRY;
}

unsigned blendValueOf(int entry) {
    if (entry < 1) entry = BLEND_DEFAULT_ENTRY;
    return entry > BLEND_COUNT ? SDL_BLENDMODE_BLEND : BLENDS[entry - 1].value;
}

// The seeds there are, in the words of the number fields' notes.
constexpr const char* SEED_RANGE_TEXT = "whole numbers from 1 to 4294967295";
constexpr double LARGEST_SEED = 4294967295.0;

}  // namespace

void CtrlEffects::buildAdvancedPanel() {
    advancedPanelId = createFloatingPanel({"EffectsAdvanced1727", 482, 524, 220, 60, 1600, "Advanced effects",
                                           "Advanced particle controls", EffectsId::CLOSE_ADVANCED, "CloseAdvanced",
                                           "Hide advanced particle controls"});
    Panel* advanced = advancedPanel();
    if (!advanced) return;
    buildEffectsWidgets(*advanced, *resourceManager, ADVANCED_ROWS, sizeof ADVANCED_ROWS / sizeof ADVANCED_ROWS[0]);
    if (WidgetTextEdit* seed = advanced->createTextEdit("Seed", EffectsId::SEED)) {
        const int font = resourceManager->getResource(ResourceManager::kEditorFont);
        if (font > 0) seed->setFont(font, -1);
        seed->setMultiline(false);
        seed->setText("1");
        seed->setFeatures(WF_LOSTFOCUS_EVENT, true);
        seed->setSize(100, 19);
        seed->setTooltip("Deterministic simulation seed (1 to 4294967295)");
        seed->setPosition(Placement::absolute(130), Placement::absolute(438));
    }
    const char* blendCaptions[BLEND_COUNT];
    for (int i = 0; i < BLEND_COUNT; ++i) blendCaptions[i] = BLENDS[i].caption;
    fillEffectsCombo(*advanced, EffectsId::BLEND, blendCaptions, BLEND_COUNT);
    selectComboEntry(advanced, EffectsId::BLEND, BLEND_DEFAULT_ENTRY);
    fillEffectsCombo(*advanced, EffectsId::DRAW_ORDER, DRAW_ORDERS, sizeof DRAW_ORDERS / sizeof DRAW_ORDERS[0]);
    fillEffectsCombo(*advanced, EffectsId::COLLISION, COLLISIONS, sizeof COLLISIONS / sizeof COLLISIONS[0]);
}

void CtrlEffects::fillSubPresetCombo() {
    oneShotPresetIds.clear();
    oneShotPresetNames.clear();
    Panel* advanced = advancedPanel();
    WidgetComboBox* box = advanced ? advanced->getComboBox(EffectsId::SUB_PRESET) : nullptr;
    if (box) {
        box->clearItems();
        box->addItem("None");
    }
    const int count = kit().particleMgr().getPresetCount();
    for (int i = 0; i < count; ++i) {
        const ParticlePresetDesc* desc = kit().particleMgr().getPresetDesc(i);
        if (!desc || !desc->oneShot) continue;
        oneShotPresetIds.push_back(desc->id);
        oneShotPresetNames.push_back(desc->name);
        if (box) box->addItem(desc->name);
    }
    if (box) box->setSelectedIndex(1);
}

int CtrlEffects::applyAdvancedParameter(int widgetId, ParticleEmitter& open) {
    Panel* a = advancedPanel();
    if (!a) return 0;
    bool accepted = false;
    switch (widgetId) {
    case EffectsId::GRAVITY_X:
    case EffectsId::GRAVITY_Y:
    case EffectsId::DAMPING:
        accepted = open.setPhysics(fieldValue(a, EffectsId::GRAVITY_X, 0), fieldValue(a, EffectsId::GRAVITY_Y, 0),
                                   fieldValue(a, EffectsId::DAMPING, 0));
        break;
    case EffectsId::TURBULENCE: accepted = open.setTurbulence(fieldValue(a, EffectsId::TURBULENCE, 0)); break;
    case EffectsId::BLEND: accepted = open.setBlendMode(blendValueOf(comboEntry(a, EffectsId::BLEND))); break;
    case EffectsId::DRAW_ORDER:
        accepted =
            open.setDrawOrder(static_cast<eParticleDrawOrder>(comboEntryAtLeastOne(a, EffectsId::DRAW_ORDER) - 1));
        break;
    case EffectsId::EMISSION_DISTANCE:
        accepted = open.setEmissionDistance(fieldValue(a, EffectsId::EMISSION_DISTANCE, 0));
        break;
    case EffectsId::VELOCITY_LIMIT: accepted = open.setVelocityLimit(fieldValue(a, EffectsId::VELOCITY_LIMIT, 0)); break;
    case EffectsId::VELOCITY_INHERIT:
        accepted = open.setVelocityInheritance(fieldValue(a, EffectsId::VELOCITY_INHERIT, 0));
        break;
    case EffectsId::ATTRACTION:
    case EffectsId::ATTRACTION_RADIUS:
    case EffectsId::ATTRACTION_FALLOFF:
        accepted = open.setAttraction(fieldValue(a, EffectsId::ATTRACTION, 0),
                                      fieldValue(a, EffectsId::ATTRACTION_RADIUS, 0),
                                      fieldValue(a, EffectsId::ATTRACTION_FALLOFF, 1));
        break;
    case EffectsId::ORBIT:
    case EffectsId::ORBIT_RADIUS:
    case EffectsId::ORBIT_FALLOFF:
        accepted = open.setOrbit(fieldValue(a, EffectsId::ORBIT, 0), fieldValue(a, EffectsId::ORBIT_RADIUS, 0),
                                 fieldValue(a, EffectsId::ORBIT_FALLOFF, 1));
        break;
    case EffectsId::SCALE_START:
    case EffectsId::SCALE_END:
        accepted = applyScaleEnds(open);
        break;
    case EffectsId::ROTATION:
    case EffectsId::SPIN:
        accepted = open.setRotation(fieldValue(a, EffectsId::ROTATION, 0), fieldValue(a, EffectsId::SPIN, 0));
        break;
    case EffectsId::STRETCH:
    case EffectsId::ALIGN_VELOCITY:
        accepted = open.setStretch(fieldValue(a, EffectsId::STRETCH, 0), isBoxChecked(a, EffectsId::ALIGN_VELOCITY));
        break;
    case EffectsId::SIMULATION_SCALE:
        accepted = open.setSimulationScale(fieldValue(a, EffectsId::SIMULATION_SCALE, 1));
        break;
    case EffectsId::WARMUP: accepted = open.setWarmUp(fieldValue(a, EffectsId::WARMUP, 0)); break;
    case EffectsId::SEED: return applySeed(open);
    case EffectsId::COLLISION:
    case EffectsId::BOUNCINESS:
        accepted = open.setCollisionMode(
            static_cast<eParticleCollisionMode>(comboEntryAtLeastOne(a, EffectsId::COLLISION) - 1),
            fieldValue(a, EffectsId::BOUNCINESS, 0));
        break;
    default: return 0;
    }
    if (accepted && (widgetId == EffectsId::SCALE_START || widgetId == EffectsId::SCALE_END)) refreshAppearancePanel();
    return accepted ? 1 : -1;
}

bool CtrlEffects::applyScaleEnds(ParticleEmitter& open) {
    Panel* a = advancedPanel();
    vector<ParticleScaleKey> keys = open.getScaleKeys();
    if (keys.empty())
        return open.setScaleRamp(fieldValue(a, EffectsId::SCALE_START, 1), fieldValue(a, EffectsId::SCALE_END, 1));
    keys.front().scale = fieldValue(a, EffectsId::SCALE_START, keys.front().scale);
    keys.back().scale = fieldValue(a, EffectsId::SCALE_END, keys.back().scale);
    return open.setScaleKeys(keys);
}

// The seed is read as the number fields read what is typed (its whole part, limited to the
// seeds there are), though it is a text field: a float cannot hold every seed.
int CtrlEffects::applySeed(ParticleEmitter& open) {
    Panel* a = advancedPanel();
    WidgetTextEdit* field = a ? a->getTextEdit(EffectsId::SEED) : nullptr;
    if (!field) return -1;
    string typed;
    field->getText(typed);
    double read = 0.0;
    if (!readTypedNumber(typed, read)) {
        showNotANumberNote(*field, typed, std::to_string(open.getSeed()).c_str(), SEED_RANGE_TEXT);
        return -1;
    }
    const double seed = std::clamp(std::trunc(read), 1.0, LARGEST_SEED);
    const string took = std::to_string(static_cast<unsigned>(seed)).c_str();
    field->setText(took);
    if (seed != std::trunc(read))
        showLimitedNumberNote(*field, typed, took, SEED_RANGE_TEXT);
    else if (seed != read)
        showRoundedNumberNote(*field, typed, took, SEED_RANGE_TEXT);
    return open.setSeed(static_cast<unsigned>(seed)) ? 1 : -1;
}

void CtrlEffects::writeAdvancedPanel(ParticleEmitter& open) {
    Panel* a = advancedPanel();
    if (!a) return;
    selectComboEntry(a, EffectsId::BLEND, blendEntryOf(open.getBlendMode()));
    selectComboEntry(a, EffectsId::DRAW_ORDER, open.getDrawOrder() + 1);
    setFieldValue(a, EffectsId::EMISSION_DISTANCE, open.getEmissionDistance());
    setFieldValue(a, EffectsId::VELOCITY_LIMIT, open.getVelocityLimit());
    setFieldValue(a, EffectsId::VELOCITY_INHERIT, open.getVelocityInheritance());
    float x = 0, y = 0, z = 0;
    open.getPhysics(&x, &y, &z);
    setFieldValue(a, EffectsId::GRAVITY_X, x);
    setFieldValue(a, EffectsId::GRAVITY_Y, y);
    setFieldValue(a, EffectsId::DAMPING, z);
    setFieldValue(a, EffectsId::TURBULENCE, open.getTurbulence());
    x = y = 0;
    z = 1;
    open.getAttraction(&x, &y, &z);
    setFieldValue(a, EffectsId::ATTRACTION, x);
    setFieldValue(a, EffectsId::ATTRACTION_RADIUS, y);
    setFieldValue(a, EffectsId::ATTRACTION_FALLOFF, z);
    x = y = 0;
    z = 1;
    open.getOrbit(&x, &y, &z);
    setFieldValue(a, EffectsId::ORBIT, x);
    setFieldValue(a, EffectsId::ORBIT_RADIUS, y);
    setFieldValue(a, EffectsId::ORBIT_FALLOFF, z);
    writeScaleRampFields(&open);
    x = y = 0;
    open.getRotation(&x, &y);
    setFieldValue(a, EffectsId::ROTATION, x);
    setFieldValue(a, EffectsId::SPIN, y);
    bool align = false;
    x = 0;
    open.getStretch(&x, &align);
    setFieldValue(a, EffectsId::STRETCH, x);
    setBoxChecked(a, EffectsId::ALIGN_VELOCITY, align);
    setFieldValue(a, EffectsId::SIMULATION_SCALE, open.getSimulationScale());
    setFieldValue(a, EffectsId::WARMUP, open.getWarmUp());
    if (WidgetTextEdit* seed = a->getTextEdit(EffectsId::SEED)) seed->setText(std::to_string(open.getSeed()).c_str());
    eParticleCollisionMode mode = PCM_NONE;
    float response = 0;
    open.getCollision(nullptr, &mode, &response);
    selectComboEntry(a, EffectsId::COLLISION, mode + 1);
    setFieldValue(a, EffectsId::BOUNCINESS, response);
}

void CtrlEffects::writeScaleRampFields(ParticleEmitter* open) {
    Panel* a = advancedPanel();
    if (!a || !open) return;
    const vector<ParticleScaleKey>& keys = open->getScaleKeys();
    setFieldValue(a, EffectsId::SCALE_START, keys.empty() ? 1.0f : keys.front().scale);
    setFieldValue(a, EffectsId::SCALE_END, keys.empty() ? 1.0f : keys.back().scale);
}

void CtrlEffects::enableAdvancedPanel(ParticleEmitter* open) {
    Panel* a = advancedPanel();
    if (!a) return;
    const bool e = open != nullptr;
    static const int FOLLOW_EFFECT[] = {
        EffectsId::BLEND,       EffectsId::DRAW_ORDER,        EffectsId::EMISSION_DISTANCE, EffectsId::VELOCITY_LIMIT,
        EffectsId::VELOCITY_INHERIT, EffectsId::GRAVITY_X,     EffectsId::GRAVITY_Y,         EffectsId::DAMPING,
        EffectsId::TURBULENCE,  EffectsId::ATTRACTION,        EffectsId::ATTRACTION_RADIUS, EffectsId::ATTRACTION_FALLOFF,
        EffectsId::ORBIT,       EffectsId::ORBIT_RADIUS,      EffectsId::ORBIT_FALLOFF,     EffectsId::SCALE_START,
        EffectsId::SCALE_END,   EffectsId::ROTATION,          EffectsId::SPIN,              EffectsId::STRETCH,
        EffectsId::ALIGN_VELOCITY, EffectsId::SIMULATION_SCALE, EffectsId::WARMUP,          EffectsId::WARMUP_ICON,
        EffectsId::SEED,        EffectsId::COLLISION};
    for (int id : FOLLOW_EFFECT) setWidgetEnabled(a, id, e);
    setWidgetEnabled(a, EffectsId::CLOSE_ADVANCED, true);

    const int type = selectedVisualType();
    const bool pixel = type == PV_PIXEL;
    const bool glowOn = (type == PV_IMAGE || type == PV_SPRITE || type == PV_SOFT) && isBoxChecked(panel, EffectsId::GLOW);
    const bool rotatable = type == PV_RECT || type == PV_IMAGE || type == PV_SPRITE || type == PV_LINE;
    setWidgetEnabled(a, EffectsId::BOUNCINESS, e && comboEntry(a, EffectsId::COLLISION) == 1 + PCM_BOUNCE);
    const bool attraction = fieldValue(a, EffectsId::ATTRACTION, 0) != 0;
    setWidgetEnabled(a, EffectsId::ATTRACTION_RADIUS, e && attraction);
    setWidgetEnabled(a, EffectsId::ATTRACTION_FALLOFF, e && attraction);
    const bool orbit = fieldValue(a, EffectsId::ORBIT, 0) != 0;
    setWidgetEnabled(a, EffectsId::ORBIT_RADIUS, e && orbit);
    setWidgetEnabled(a, EffectsId::ORBIT_FALLOFF, e && orbit);
    for (int id : {EffectsId::SCALE_START, EffectsId::SCALE_END, EffectsId::STRETCH}) setWidgetEnabled(a, id, e && !pixel);
    setWidgetEnabled(a, EffectsId::ALIGN_VELOCITY, e && !pixel && fieldValue(a, EffectsId::STRETCH, 0) > 0);
    for (int id : {EffectsId::ROTATION, EffectsId::SPIN}) setWidgetEnabled(a, id, e && rotatable && !glowOn);

    const int bursts = e ? static_cast<int>(open->getBursts().size()) : 0;
    const bool burstSelected = e && selectedBurst >= 0 && selectedBurst < bursts;
    setWidgetEnabled(a, EffectsId::TIMED_ENTRY, e && bursts > 0);
    setWidgetEnabled(a, EffectsId::ADD_TIMED_BURST, e && bursts <= 15);
    for (int id : {EffectsId::DELETE_TIMED_BURST, EffectsId::TIMED_TIME_ICON, EffectsId::TIMED_TIME,
                   EffectsId::TIMED_COUNT})
        setWidgetEnabled(a, id, burstSelected);

    const int subs = e ? static_cast<int>(open->getSubEmitters().size()) : 0;
    const bool subSelected = e && selectedSubEmitter >= 0 && selectedSubEmitter < subs;
    setWidgetEnabled(a, EffectsId::SUB_ENTRY, e && subs > 0);
    setWidgetEnabled(a, EffectsId::ADD_SUB_EMITTER, e && subs <= 7 && !oneShotPresetIds.empty());
    for (int id : {EffectsId::DELETE_SUB_EMITTER, EffectsId::SUB_PRESET, EffectsId::SUB_DEATH,
                   EffectsId::SUB_COLLISION, EffectsId::SUB_PROBABILITY, EffectsId::SUB_INHERITANCE})
        setWidgetEnabled(a, id, subSelected);
}
