// The Effects tab's own panel: preview background, statistics, presets, the visual, the
// spawn shape, emission, lifetime and motion, and the preview commands.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>

#include <cstring>
#include <utility>

#include "editors/ctrl_effects.h"
#include "editors/effects_ids.h"
#include "editors/effects_panel_fields.h"
#include "editors/effects_widget_table.h"
#include "particles/particle_visual_fit.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;
using K = EffectsWidgetKind;

namespace {

// Pairs a caption with its PV_ value, so that the order of the combo need not follow the order of
// the enumeration.
struct VisualEntry {
    const char* caption;
    int value;
};

const VisualEntry VISUALS[] = {{"Pixel", PV_PIXEL}, {"Rect", PV_RECT},  {"Image", PV_IMAGE},
                               {"Sprite", PV_SPRITE}, {"Soft", PV_SOFT}, {"Line", PV_LINE}};
constexpr int VISUAL_COUNT = sizeof VISUALS / sizeof VISUALS[0];
// Entry numbers count from 1, so the row at index 2 of VISUALS is entry 3. applyVisual compares
// the raw combo entry with these two, not the PV_ value.
constexpr int ENTRY_IMAGE = 3;
constexpr int ENTRY_SPRITE = 4;

// Unlike VISUALS, this list and the two below carry no values: the entry less one is cast straight
// to the enumeration. Rect, the third caption, becomes shape 2, so the captions must stand in the
// order of the enumerators.
const char* const SHAPES[] = {"Point", "Line", "Rect", "Circle", "Ring", "Ellipse"};
const char* const DIRECTIONS[] = {"Fixed", "Radial"};
const char* const SPRITE_PHASES[] = {"Shared", "Random offset"};

// These two repeat the initial value 128 and the upper bound 65536 of the Max row in MAIN_ROWS.
// They are separate literals, so a change to the limit has to be made in both places.
constexpr int MAX_FALLBACK = 128;
constexpr int PARTICLE_LIMIT = 65536;

// clang-format off
const EffectsWidgetRow MAIN_ROWS[] = {
    {K::LABEL, EffectsId::EFFECT_INFO, "EffectInfo", "Live: 0 (0)", 5, 240, 0, 0, 0, 0, 0, 0, "Live particles and current render FPS", 0},
    {K::LABEL, EffectsId::RENDER_LABEL, "RenderLabel", "Render: n/a", 5, 260, 0, 0, 0, 0, 0, 0, "Renderer driver in use", 0},
    {K::LABEL, 1601, "PresetLabel", "Preset:", 5, 290, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::PRESET, "Preset", "", 51, 287, 143, 19, 0, 0, 0, 0, "Built-in particle preset", 0},
    {K::FRAME, 1603, "VisualFrame", "", 5, 316, 190, 131, 0, 0, 0, 0, "Particle visual settings", 0},
    {K::TITLE, 1604, "VisualLabel", "Visual", 0, 0, 0, 0, 0, 0, 0, 0, "", 0},
    {K::LABEL, 1810, "TypeLabel", "Type:", 12, 330, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::VISUAL, "Visual", "", 66, 327, 72, 19, 0, 0, 0, 0, "Particle visual type", 0},
    {K::CHECK, EffectsId::GLOW, "Glow", "Glow", 143, 327, 42, 19, 0, 0, 0, 0, "Use additive glow rendering when supported", 0},
    {K::LABEL, 1606, "ImageLabel", "Image:", 12, 353, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::IMAGE, "Image", "", 66, 350, 118, 19, 0, 0, 0, 0, "Image resource from the current KDC", 0},
    {K::LABEL, 1608, "SpriteLabel", "Sprite:", 12, 376, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::SPRITE, "Sprite", "", 66, 373, 118, 19, 0, 0, 0, 0, "Sprite resource from the current KDC", 0},
    {K::LABEL, 1610, "AnimLabel", "Anim:", 12, 399, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::ANIM, "Anim", "", 66, 396, 68, 19, 0, 0, 0, 0, "Sprite animation used by the particle visual", 0},
    {K::LABEL, 1613, "GlowValueLabel", "Int:", 138, 399, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::GLOW_VALUE, "GlowValue", "", 159, 396, 34, 19, 0, 1, 1, 0.01f, "Glow intensity", 0},
    {K::LABEL, 1807, "SpritePhaseLabel", "Phase:", 12, 422, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::SPRITE_PHASE, "SpritePhase", "", 66, 419, 118, 19, 0, 0, 0, 0, "Use one shared Sprite frame or a random frame offset per particle", 0},
    {K::FRAME, 1615, "EmitterFrame", "", 5, 455, 190, 85, 0, 0, 0, 0, "Emitter shape settings", 0},
    {K::TITLE, 1811, "EmitterTitle", "Emitter", 0, 0, 0, 0, 0, 0, 0, 0, "", 0},
    {K::LABEL, 1616, "ShapeLabel", "Shape:", 12, 469, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::SHAPE, "Shape", "", 66, 466, 72, 19, 0, 0, 0, 0, "Emitter spawn shape", 0},
    {K::LABEL, 1809, "SizeLabel", "Size:", 13, 491, 0, 0, 0, 0, 0, 0, "", 0},
    {K::ICON, EffectsId::WIDTH_ICON, "WidthIcon", "", 45, 488, 0, 0, 0, 0, 0, 0, "Emitter shape width", ResourceManager::kWgtWidthIcon},
    {K::NUMBER, EffectsId::WIDTH, "Width", "", 70, 489, 37, 19, 0, 3840, 0, 0, "Emitter shape width", 0},
    {K::ICON, EffectsId::HEIGHT_ICON, "HeightIcon", "", 113, 488, 0, 0, 0, 0, 0, 0, "Emitter shape height", ResourceManager::kWgtHeightIcon},
    {K::NUMBER, EffectsId::HEIGHT, "Height", "", 138, 489, 37, 19, 0, 3840, 0, 0, "Emitter shape height", 0},
    {K::LABEL, 1618, "CoordinatesLabel", "Coordinates:", 12, 515, 0, 0, 0, 0, 0, 0, "", 0},
    {K::CHECK, EffectsId::LOCAL_SPACE, "LocalSpace", "Local", 93, 512, 44, 19, 0, 0, 0, 0, "Use emitter-local particle movement", 0},
    {K::FRAME, 1623, "EmissionFrame", "", 5, 548, 190, 108, 0, 0, 0, 0, "Emission timing and lifetime settings", 0},
    {K::TITLE, 1812, "EmissionTitle", "Emission", 0, 0, 0, 0, 0, 0, 0, 0, "", 0},
    {K::LABEL, 1624, "RateLabel", "Rate:", 12, 562, 0, 0, 0, 0, 0, 0, "", 0},
    {K::NUMBER, EffectsId::RATE, "Rate", "", 51, 559, 60, 19, 0, 1000000, 10, 0, "Particles emitted per second", 0},
    {K::LABEL, 1626, "MaxLabel", "Max:", 115, 562, 0, 0, 0, 0, 0, 0, "", 0},
    {K::NUMBER, EffectsId::MAX, "Max", "", 145, 559, 45, 19, 1, 65536, 128, 0, "Maximum live particles", 0},
    {K::LABEL, 1628, "DurationLabel", "Duration:", 12, 585, 0, 0, 0, 0, 0, 0, "", 0},
    {K::ICON, EffectsId::DURATION_ICON, "DurationIcon", "", 69, 581, 0, 0, 0, 0, 0, 0, "Emission duration in seconds", ResourceManager::kWgtTimeIcon},
    {K::FRACTION, EffectsId::DURATION, "Duration", "", 92, 582, 42, 19, -1, 300, -1, 0, "Emission duration in seconds, -1 for unlimited", 0},
    {K::LABEL, 1620, "PlaybackLabel", "Playback:", 12, 608, 0, 0, 0, 0, 0, 0, "", 0},
    {K::CHECK, EffectsId::LOOP, "Loop", "Loop", 75, 605, 50, 19, 0, 0, 1, 0, "Loop emission when duration ends", 0},
    {K::LABEL, 1631, "LifeMinLabel", "Life:", 12, 631, 0, 0, 0, 0, 0, 0, "", 0},
    {K::ICON, EffectsId::LIFE_ICON, "LifeIcon", "", 44, 627, 0, 0, 0, 0, 0, 0, "Minimum particle lifetime in seconds", ResourceManager::kWgtTimeIcon},
    {K::FRACTION, EffectsId::LIFE_MIN, "LifeMin", "", 69, 628, 42, 19, 0.01f, 300, 1, 0, "Minimum particle lifetime in seconds", 0},
    {K::ICON, EffectsId::LIFE_MAX_ICON, "LifeMaxIcon", "", 118, 627, 0, 0, 0, 0, 0, 0, "Maximum particle lifetime in seconds", ResourceManager::kWgtTimeIcon},
    {K::FRACTION, EffectsId::LIFE_MAX, "LifeMax", "", 143, 628, 42, 19, 0.01f, 300, 1, 0, "Maximum particle lifetime in seconds", 0},
    {K::FRAME, 1635, "MotionFrame", "", 5, 664, 190, 107, 0, 0, 0, 0, "Particle direction and speed settings", 0},
    {K::TITLE, 1729, "MotionTitle", "Motion", 0, 0, 0, 0, 0, 0, 0, 0, "", 0},
    {K::LABEL, 1644, "DirectionLabel", "Mode:", 12, 678, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::DIRECTION, "Direction", "", 56, 675, 70, 19, 0, 0, 0, 0, "Particle direction mode", 0},
    {K::LABEL, 1636, "AngleLabel", "Angle (deg):", 12, 701, 0, 0, 0, 0, 0, 0, "", 0},
    {K::NUMBER, EffectsId::ANGLE, "Angle", "", 89, 698, 56, 19, -100000, 100000, -90, 0, "Base emission angle in degrees", 0},
    {K::LABEL, 1638, "SpreadLabel", "Spread:", 12, 724, 0, 0, 0, 0, 0, 0, "", 0},
    {K::NUMBER, EffectsId::SPREAD, "Spread", "", 62, 721, 42, 19, 0, 360, 0, 0, "Random direction spread in degrees", 0},
    {K::LABEL, 1640, "SpeedMinLabel", "Speed:", 12, 747, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::SPEED_MIN, "SpeedMin", "", 62, 744, 51, 19, 0, 100000, 0, 0, "Minimum particle start speed", 0},
    {K::LABEL, 1642, "SpeedMaxLabel", "-", 117, 747, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::SPEED_MAX, "SpeedMax", "", 125, 744, 51, 19, 0, 100000, 0, 0, "Maximum particle start speed", 0},
    {K::BUTTON, EffectsId::ADVANCED, "Advanced", "Advanced effects", 20, 779, 160, 22, 0, 0, 0, 0, "Show advanced particle settings", 0},
    {K::BUTTON, EffectsId::APPEARANCE, "ParticleAppearance", "Particle appearance", 20, 807, 160, 22, 0, 0, 0, 0, "Show particle colour key controls", 0},
    {K::LABEL, 1658, "BurstLabel", "Burst:", 14, 863, 0, 0, 0, 0, 0, 0, "", 0},
    {K::NUMBER, EffectsId::BURST, "Burst", "", 52, 860, 50, 19, 1, 65536, 32, 0, "Particles emitted on right click", 0},
};
// clang-format on

struct SpriteWidget {
    int id;
    const char* name;
    // A code that getSpriteChild turns into a sprite id, not a sprite id itself.
    int spriteCode;
    // Chooses the widget class: a check box keeps a state, as the backgrounds and Pause need,
    // while Play and Stop are plain buttons.
    bool checkBox;
    // Read for check boxes alone; in a button's row it has no effect.
    bool checked;
    Position x, y;
    const char* tooltip;
};

// The preview's background boxes and the play, pause and stop controls, placed against the
// panel's edges.
const SpriteWidget SPRITE_WIDGETS[] = {
    {EffectsId::BG_CHECKER, "BgChecker", ResourceManager::kWgtBlockyImg, true, false, right(-80), top(244),
     "Use checkerboard background"},
    {EffectsId::BG_WHITE, "BgWhite", ResourceManager::kWgtWhiteyImg, true, false, right(-45), top(244),
     "Use white background"},
    {EffectsId::BG_BLACK, "BgBlack", ResourceManager::kWgtBlackyImg, true, true, right(-10), top(244),
     "Use black background"},
    {EffectsId::PLAY, "Play", ResourceManager::kWgtPlayAudio, false, false, left(30), bottom(-35),
     "Play the current particle effect"},
    {EffectsId::PAUSE, "Pause", ResourceManager::kWgtPauseAudio, true, false, centre(0), bottom(-35),
     "Pause particle preview"},
    {EffectsId::STOP, "Stop", ResourceManager::kWgtStopAudio, false, false, right(-30), bottom(-35),
     "Stop particle preview"},
};

Main& kit() { return Main::instance(); }

// Creates one picture widget from its row. The two branches differ in the class they create and in
// the checked state; background, tooltip and position are then set through the common Widget
// pointer.
void addSpriteWidget(Panel& panel, ResourceManager& resources, const SpriteWidget& spec) {
    Widget* widget = nullptr;
    if (spec.checkBox) {
        WidgetCheckBox* box = panel.createCheckBox(spec.name, spec.id);
        if (box) {
            box->setText("", centre(0), centre(0));
            box->setChecked(spec.checked);
        }
        widget = box;
    } else {
        WidgetButton* button = panel.createButton(spec.name, spec.id);
        if (button) button->setText("", centre(0), centre(0));
        widget = button;
    }
    // Leaving before the sprite is fetched means that a widget that could not be created leaves no
    // sprite id behind to close.
    if (!widget) return;
    const int sprite = resources.getSpriteChild(spec.spriteCode);
    // A result other than 0 means that the widget did not take the sprite, so the id is closed
    // here. After a success it must stay open, because the widget is using it.
    if (sprite > 0 && widget->setBackgroundSprite(sprite, -1, 0) != 0) kit().spriteMgr().close(sprite);
    widget->setTooltip(spec.tooltip);
    widget->setPosition(spec.x, spec.y);
}

// The reverse of the lookup in selectedVisualType. PV_SOFT stands at index 4 and gives entry 5; a
// value missing from the table falls back to entry 1, Pixel.
int visualEntryOf(int value) {
    for (int i = 0; i < VISUAL_COUNT; ++i)
        if (VISUALS[i].value == value) return i + 1;
    return 1;
}

// Gives the zero-based place of the first match, or -1. For the picture combos the caller adds 2:
// one because entries count from 1, one for the "None" entry in front.
int indexOfName(const vector<string>& names, const string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// The name of the image or sprite the emitter shows; empty for other visuals.
string visualResourceName(int visual, int id) {
    // Visuals without a picture carry id 0, so they end here before either manager is asked.
    if (id <= 0) return {};
    if (visual == PV_IMAGE) {
        Image* image = kit().imageMgr().get(id);
        return image ? image->getName() : string();
    }
    if (visual == PV_SPRITE) {
        Sprite* sprite = kit().spriteMgr().get(id);
        return sprite ? sprite->getName() : string();
    }
    return {};
}

// The name of the picture of that kind (PV_IMAGE, PV_SPRITE) the emitter shows; empty for none.
string heldPictureName(ParticleEmitter* open, int kind) {
    eParticleVisual visual = PV_PIXEL;
    int id = 0;
    // The order of the tests matters: visual is compared only after getVisual has filled it, and a
    // failed getVisual ends the test before the placeholder PV_PIXEL can be taken for an answer.
    if (!open || !open->getVisual(&visual, &id, nullptr) || visual != kind) return {};
    return visualResourceName(visual, id);
}

// A minimum typed above the maximum takes the maximum up with it, and a maximum typed below
// the minimum takes the minimum down: a pair typed in either order is kept as typed, rather
// than the emitter refusing the first half and the field going back to the old value.
std::pair<float, float> typedPair(int typedId, int minimumId, float minimum, float maximum) {
    // With a minimum of 3 and a maximum of 2, the result is {3, 3} if the minimum was the field
    // typed in and {2, 2} if it was the maximum. A pair already in order passes unchanged.
    if (minimum <= maximum) return {minimum, maximum};
    return typedId == minimumId ? std::pair{minimum, minimum} : std::pair{maximum, maximum};
}

}  // namespace

// Creates the widgets first and fills the combos afterwards, since the filling looks each combo up
// by its id. The resource and preset combos are not filled here; fillResourceCombos and
// fillPresetCombo do that.
void CtrlEffects::buildMainPanel() {
    for (const SpriteWidget& spec : SPRITE_WIDGETS) addSpriteWidget(*panel, *resourceManager, spec);
    buildEffectsWidgets(*panel, *resourceManager, MAIN_ROWS, sizeof MAIN_ROWS / sizeof MAIN_ROWS[0]);
    // The table can only give a fixed left position, so these two are centred afterwards; their
    // height on the panel stays as the table set it.
    for (int id : {EffectsId::ADVANCED, EffectsId::APPEARANCE}) {
        if (Widget* button = panel->getWidgetByID(id)) button->setPosition(centre(0), button->getPositionY());
    }
    const char* visualCaptions[VISUAL_COUNT];
    for (int i = 0; i < VISUAL_COUNT; ++i) visualCaptions[i] = VISUALS[i].caption;
    fillEffectsCombo(*panel, EffectsId::VISUAL, visualCaptions, VISUAL_COUNT);
    fillEffectsCombo(*panel, EffectsId::SHAPE, SHAPES, sizeof SHAPES / sizeof SHAPES[0]);
    fillEffectsCombo(*panel, EffectsId::DIRECTION, DIRECTIONS, sizeof DIRECTIONS / sizeof DIRECTIONS[0]);
    fillEffectsCombo(*panel, EffectsId::SPRITE_PHASE, SPRITE_PHASES, sizeof SPRITE_PHASES / sizeof SPRITE_PHASES[0]);
    // No sprite is known yet, so this leaves the single entry "Current" and puts -1 in animIndexes
    // to match it.
    fillAnimCombo({}, -1);
}

// Keeps presetIds in step with the combo: entry n stands for presetIds[n - 1], which is how
// applyPreset finds the preset to apply.
void CtrlEffects::fillPresetCombo() {
    presetIds.clear();
    WidgetComboBox* box = panel->getComboBox(EffectsId::PRESET);
    if (box) box->clearItems();
    const int count = kit().particleMgr().getPresetCount();
    for (int i = 0; i < count; ++i) {
        const ParticlePresetDesc* desc = kit().particleMgr().getPresetDesc(i);
        // A preset without a description is left out of both the ids and the combo. Skipping it in
        // one of them would shift every later entry onto the wrong preset.
        if (!desc) continue;
        presetIds.push_back(desc->id);
        if (box) box->addItem(desc->name);
    }
    if (box && !presetIds.empty()) box->setSelectedIndex(1);
}

// Scans the open archive and returns the names of the pictures small enough for a particle.
// anyImage and anySprite are set before the size is tested, so pickFirstFittingPicture can tell an
// archive with no pictures from one whose pictures are all too large.
void CtrlEffects::storedPictureNames(vector<string>& images, vector<string>& sprites, bool& anyImage, bool& anySprite) {
    images.clear();
    sprites.clear();
    anyImage = anySprite = false;
    // Without an open archive the count is 0: both lists come back empty, both flags false, and
    // the remembered verdicts are dropped at the end.
    Archive* archive = globalStatus->archiveId > 0 ? kit().archiveMgr().get(globalStatus->archiveId) : nullptr;
    const unsigned count = archive ? archive->getIndexCount() : 0;
    // Collects the verdicts of this pass. It replaces pictureFits as a whole, so an entry for a
    // deleted or renamed block disappears by not being copied over.
    std::unordered_map<std::string, bool> measured;
    const string heldImage = heldPictureName(emitter(), PV_IMAGE), heldSprite = heldPictureName(emitter(), PV_SPRITE);
    for (unsigned i = 0; i < count; ++i) {
        Archive::Block block;
        if (archive->blockAt(i, block) != 0 || block.deleted) continue;
        // Forces an end onto the name before it is used as a string here and in the comparisons
        // below.
        block.name[sizeof block.name - 1] = '\0';
        if (block.name[0] == '#') continue;
        const bool image = std::strncmp(block.type, "ZOV_IMAGE", sizeof block.type) == 0;
        const bool sprite = std::strncmp(block.type, "ZOV_SPRITE", sizeof block.type) == 0;
        if (!image && !sprite) continue;
        (image ? anyImage : anySprite) = true;
        // The hash is part of the key, so a block stored again under the same name with another
        // hash misses the old verdict and is measured afresh. The type is there because an image
        // and a sprite may share a name.
        const std::string key = std::string(block.type) + '/' + std::to_string(block.hash) + '/' + block.name;
        const auto known = pictureFits.find(key);
        // Loading a picture just to measure it is the costly step, so a remembered verdict is
        // preferred. The picture on show is the exception: its verdict is dropped on the first
        // pass that finds it held, and later passes load it again until it is let go.
        const bool fits = known != pictureFits.end() ? known->second : storedPictureFits(block.name, sprite);
        // While the emitter shows a picture, a load of its name gives a share of that picture:
        // the verdict is not the stored block's, and is not kept for it.
        if ((image ? heldImage : heldSprite) != block.name) measured[key] = fits;
        if (fits) (image ? images : sprites).push_back(block.name);
    }
    // Only the pictures the archive holds now are remembered.
    pictureFits = std::move(measured);
}

// Loads the picture, tests it and closes it again, so the check leaves no reference behind. A
// picture that fails to load counts as not fitting.
bool CtrlEffects::storedPictureFits(const string& name, bool sprite) {
    if (sprite) {
        const int id = kit().spriteMgr().load(globalStatus->archiveId, name);
        const bool fits = id > 0 && spriteFitsParticleVisual(id, -1);
        if (id > 0) kit().spriteMgr().close(id);
        return fits;
    }
    const int id = kit().imageMgr().load(globalStatus->archiveId, name);
    const bool fits = id > 0 && imageFitsParticleVisual(id);
    if (id > 0) kit().imageMgr().close(id);
    return fits;
}

// Fills both picture combos from nothing. Emptying imageEntries and spriteEntries first keeps
// listPictures from taking its early exit on a list equal to the one shown before.
void CtrlEffects::fillResourceCombos() {
    storedPictureNames(imageNames, spriteNames, archiveHoldsImage, archiveHoldsSprite);
    imageEntries.clear();
    spriteEntries.clear();
    listPictures(EffectsId::IMAGE, imageNames, string(), imageEntries);
    listPictures(EffectsId::SPRITE, spriteNames, string(), spriteEntries);
    selectComboEntry(panel, EffectsId::IMAGE, 1);
    selectComboEntry(panel, EffectsId::SPRITE, 1);
}

// Shows "None", then the names, then the held picture if the names lack it. Entry n therefore
// stands for shown[n - 2], and applyVisual relies on this when it turns a selection back into a
// name.
void CtrlEffects::listPictures(int comboId, const vector<string>& names, const string& held, vector<string>& shown) {
    vector<string> entries = names;
    // A picture the emitter shows may be missing from the archive's list. It is added at the end,
    // so the combo can still select it and the entries of the other names do not move.
    if (!held.empty() && indexOfName(names, held) < 0) entries.push_back(held);
    WidgetComboBox* box = panel->getComboBox(comboId);
    // An unchanged list is left alone. The item count is compared too, because two empty lists are
    // equal even when the box was never filled: 0 items is not 0 + 1, so "None" still gets added.
    if (!box || (entries == shown && box->getItemCount() == static_cast<int>(entries.size()) + 1)) return;
    shown = entries;
    box->clearItems();
    box->addItem("None");
    for (const string& name : entries) box->addItem(name);
}

// Rebuilds the combo and animIndexes together, so that entry n stands for animIndexes[n - 1]. The
// first pair is "Current" and -1; the sprite's own animations follow, captioned with their numbers
// from 0.
void CtrlEffects::fillAnimCombo(const string& spriteName, int selectIndex) {
    animIndexes.clear();
    WidgetComboBox* box = panel->getComboBox(EffectsId::ANIM);
    if (box) {
        box->clearItems();
        box->addItem("Current");
    }
    animIndexes.push_back(-1);
    if (!spriteName.empty() && globalStatus->archiveId > 0) {
        // The sprite is opened only to count its animations and is closed below, even when get
        // returns null.
        const int id = kit().spriteMgr().load(globalStatus->archiveId, spriteName);
        if (Sprite* sprite = id > 0 ? kit().spriteMgr().get(id) : nullptr) {
            for (int index = 0; index < sprite->getAnimCount(); ++index) {
                string text;
                kit().tool().intToStrDec(index, text);
                if (box) box->addItem(text);
                animIndexes.push_back(index);
            }
        }
        if (id > 0) kit().spriteMgr().close(id);
    }
    // Looks for the wanted animation among those just listed. For a sprite with three animations
    // the list is {-1, 0, 1, 2}, so selectIndex 2 is found at i = 3 and selects entry 4. An index
    // the sprite lacks leaves "Current" selected.
    int entry = 1;
    for (size_t i = 0; i < animIndexes.size(); ++i)
        if (animIndexes[i] == selectIndex) entry = static_cast<int>(i) + 1;
    selectComboEntry(panel, EffectsId::ANIM, entry);
}

// Reads the type from the combo, not from the emitter. An entry outside the table gives 0.
int CtrlEffects::selectedVisualType() const {
    const int entry = comboEntry(panel, EffectsId::VISUAL);
    return entry >= 1 && entry <= VISUAL_COUNT ? VISUALS[entry - 1].value : 0;
}

// Passes the change of one widget on to the emitter. It returns 1 when the emitter accepts, -1
// when it refuses, and 0 when the id is no parameter of this panel, as with PLAY or BURST. Where a
// setter takes several values, the cases of the whole group read all its fields, so changing one
// keeps the others as shown.
int CtrlEffects::applyMainParameter(int widgetId, ParticleEmitter& open) {
    Panel* p = panel;
    bool accepted = false;
    switch (widgetId) {
    case EffectsId::VISUAL:
    case EffectsId::IMAGE:
    case EffectsId::SPRITE:
    case EffectsId::ANIM: return applyVisual(widgetId, open);
    case EffectsId::GLOW:
    case EffectsId::GLOW_VALUE:
        accepted = open.setGlowRender(isBoxChecked(p, EffectsId::GLOW), fieldValue(p, EffectsId::GLOW_VALUE, 1));
        break;
    case EffectsId::SHAPE:
    case EffectsId::WIDTH:
    case EffectsId::HEIGHT:
        // Entries count from 1 and the enumeration from 0. comboEntryAtLeastOne keeps the
        // difference from going below 0 when nothing is selected.
        accepted = open.setShape(static_cast<eParticleEmitterShape>(comboEntryAtLeastOne(p, EffectsId::SHAPE) - 1),
                                 fieldValue(p, EffectsId::WIDTH, 0), fieldValue(p, EffectsId::HEIGHT, 0));
        break;
    case EffectsId::LOCAL_SPACE: accepted = open.setLocalSpace(isBoxChecked(p, EffectsId::LOCAL_SPACE)); break;
    case EffectsId::RATE: accepted = open.setEmissionRate(fieldValue(p, EffectsId::RATE, 0)); break;
    case EffectsId::MAX:
        accepted = open.setMaxParticles(readIntField(EffectsId::MAX, MAX_FALLBACK, PARTICLE_LIMIT, 1));
        break;
    case EffectsId::DURATION: accepted = open.setDuration(fieldValue(p, EffectsId::DURATION, -1)); break;
    case EffectsId::LOOP: accepted = open.setLoop(isBoxChecked(p, EffectsId::LOOP)); break;
    case EffectsId::LIFE_MIN:
    case EffectsId::LIFE_MAX: {
        // Both fields are read again, but widgetId says which was typed in, and that one wins when
        // the two are out of order.
        const auto [low, high] = typedPair(widgetId, EffectsId::LIFE_MIN, fieldValue(p, EffectsId::LIFE_MIN, 1),
                                           fieldValue(p, EffectsId::LIFE_MAX, 1));
        accepted = open.setLifeSpan(low, high);
        break;
    }
    case EffectsId::ANGLE:
    case EffectsId::SPREAD:
        accepted = open.setDirection(fieldValue(p, EffectsId::ANGLE, -90), fieldValue(p, EffectsId::SPREAD, 0));
        break;
    case EffectsId::SPEED_MIN:
    case EffectsId::SPEED_MAX: {
        const auto [low, high] = typedPair(widgetId, EffectsId::SPEED_MIN, fieldValue(p, EffectsId::SPEED_MIN, 0),
                                           fieldValue(p, EffectsId::SPEED_MAX, 0));
        accepted = open.setSpeed(low, high);
        break;
    }
    case EffectsId::DIRECTION:
        accepted =
            open.setDirectionMode(static_cast<eParticleDirectionMode>(comboEntryAtLeastOne(p, EffectsId::DIRECTION) - 1));
        break;
    case EffectsId::SPRITE_PHASE:
        accepted = open.setSpriteAnimation(
            static_cast<eParticleSpriteAnimation>(comboEntryAtLeastOne(p, EffectsId::SPRITE_PHASE) - 1));
        break;
    default: return 0;
    }
    return accepted ? 1 : -1;
}

// Builds the whole visual (type, picture and animation) from the combos and offers it to the
// emitter. The picture is loaded first and belongs to this method until setVisual accepts it; then
// it is recorded in visualResourceId and the one held before is released.
int CtrlEffects::applyVisual(int widgetId, ParticleEmitter& open) {
    const int typeEntry = comboEntry(panel, EffectsId::VISUAL);
    // Entry 1 is "None", so anything below 2 means that no picture is chosen. Without this step,
    // switching the type to Image would fail below for want of a name.
    if (widgetId == EffectsId::VISUAL && typeEntry == ENTRY_IMAGE && comboEntry(panel, EffectsId::IMAGE) < 2)
        return pickFirstFittingPicture(PV_IMAGE, open);
    if (widgetId == EffectsId::VISUAL && typeEntry == ENTRY_SPRITE && comboEntry(panel, EffectsId::SPRITE) < 2)
        return pickFirstFittingPicture(PV_SPRITE, open);
    // A new sprite brings its own animations, so the list is rebuilt before the animation entry is
    // read further down. That selects "Current", which gives -1, instead of an animation number
    // left over from the previous sprite.
    if ((widgetId == EffectsId::VISUAL && typeEntry == ENTRY_SPRITE) || widgetId == EffectsId::SPRITE) {
        const int entry = comboEntry(panel, EffectsId::SPRITE);
        const bool named = entry >= 2 && static_cast<size_t>(entry - 2) < spriteEntries.size();
        fillAnimCombo(named ? spriteEntries[entry - 2] : string(), -1);
    }

    const int value = typeEntry >= 1 && typeEntry <= VISUAL_COUNT ? VISUALS[typeEntry - 1].value : PV_PIXEL;
    int id = 0;
    int animation = -1;
    if (value == PV_IMAGE || value == PV_SPRITE) {
        const bool image = value == PV_IMAGE;
        const vector<string>& names = image ? imageEntries : spriteEntries;
        const int entry = comboEntry(panel, image ? EffectsId::IMAGE : EffectsId::SPRITE);
        // Choosing "None" while the type still needs a picture is refused here, before anything is
        // loaded, so there is nothing to close and the emitter keeps its visual.
        if (entry < 2 || static_cast<size_t>(entry - 2) >= names.size()) return -1;
        const string& resource = names[entry - 2];
        id = image ? kit().imageMgr().load(globalStatus->archiveId, resource)
                   : kit().spriteMgr().load(globalStatus->archiveId, resource);
        if (id < 1) return -1;
        const int animEntry = comboEntry(panel, EffectsId::ANIM);
        // animIndexes turns the entry into an animation number: entry 1 gives -1 and entry 3 gives
        // 1. For an image the value stays -1.
        if (!image && animEntry >= 1 && static_cast<size_t>(animEntry - 1) < animIndexes.size())
            animation = animIndexes[animEntry - 1];
    }
    if (open.setVisual(static_cast<eParticleVisual>(value), id, animation)) {
        // The old picture is released only after the emitter has switched to the new one, so a
        // refusal leaves the old one in use and still recorded. For a type without a picture, id
        // is 0 and 0 is what gets recorded.
        releaseVisualResource();
        visualResourceId = id;
        visualResourceKind = value;
        return 1;
    }
    // The emitter refused, so the reference loaded above is closed by the manager that issued it.
    // Types without a picture have nothing to close and show no message.
    if (id > 0) {
        if (value == PV_SPRITE) {
            kit().spriteMgr().close(id);
        } else {
            kit().imageMgr().close(id);
        }
        kit().tool().messageBox("Particle visual", "Particle images and sprite frames must be 64 by 64 pixels or smaller.",
                                MB_BUTTON_OK, MB_TYPE_ERROR);
    }
    return -1;
}

// A type chosen without a picture takes the first one the emitter accepts, so that a large
// picture listed first neither is picked nor keeps the type (and with it the list) out of reach.
int CtrlEffects::pickFirstFittingPicture(int visual, ParticleEmitter& open) {
    const bool image = visual == PV_IMAGE;
    // Searches the names from the archive, which storedPictureNames has already filtered by size.
    // With no fitting picture the list is empty, the loop does not run and the message below is
    // shown.
    const vector<string>& names = image ? imageNames : spriteNames;
    for (size_t i = 0; i < names.size(); ++i) {
        const int id = image ? kit().imageMgr().load(globalStatus->archiveId, names[i])
                             : kit().spriteMgr().load(globalStatus->archiveId, names[i]);
        // A picture that will not load is passed over, so one bad block does not stop the search.
        if (id < 1) continue;
        if (open.setVisual(static_cast<eParticleVisual>(visual), id, -1)) {
            releaseVisualResource();
            visualResourceId = id;
            visualResourceKind = visual;
            // i counts in the archive's names while the combo shows imageEntries or spriteEntries.
            // The two agree because listPictures puts those names first, in the same order, and
            // adds a held picture at the end. The name at i = 0 is entry 2, after "None".
            selectComboEntry(panel, image ? EffectsId::IMAGE : EffectsId::SPRITE, static_cast<int>(i) + 2);
            if (!image) fillAnimCombo(names[i], -1);
            return 1;
        }
        // A refused picture is closed before the next one is tried, so at most one reference is
        // open at a time here.
        if (image) {
            kit().imageMgr().close(id);
        } else {
            kit().spriteMgr().close(id);
        }
    }
    // The flags come from the last scan of the archive and choose between two explanations for
    // each kind: nothing stored at all, or nothing small enough.
    const char* why = image ? (!archiveHoldsImage ? "The archive holds no image."
                                             : "No image of the archive is 64 by 64 pixels or smaller, as particle "
                                               "images must be.")
                            : (!archiveHoldsSprite ? "The archive holds no sprite."
                                             : "No sprite of the archive has frames of 64 by 64 pixels or smaller, as "
                                               "particle sprites must.");
    kit().tool().messageBox("Particle visual", why, MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

// Replaces the emitter's settings with the selected preset and starts the preview from it. Nothing
// happens while refreshing is set or when no effect is open.
void CtrlEffects::applyPreset(ParticleEmitter* open) {
    if (refreshing || !open) return;
    const int entry = comboEntryAtLeastOne(panel, EffectsId::PRESET);
    if (static_cast<size_t>(entry - 1) >= presetIds.size()) return;
    // A refused preset leaves before the held picture is released and before the preview state
    // changes, so the effect goes on as it was.
    if (!open->applyPreset(static_cast<eParticleEffectPreset>(presetIds[entry - 1]))) return;
    releaseVisualResource();
    moveToPreviewCentre();
    open->play();
    // preview, lingering and the pause box are kept apart from the emitter's own state, so they
    // are set by hand to match the play call above.
    preview = EffectPreviewState::PLAYING;
    lingering = false;
    setPauseBox(false);
    showItemInfo();
    setModified(true);
}

// The counterpart of applyMainParameter: copies the emitter's values into the widgets. Each local
// starts with a usable default, which is what the field shows if a getter leaves it untouched.
void CtrlEffects::writeMainPanel(ParticleEmitter& open) {
    Panel* p = panel;
    eParticleVisual visual = PV_PIXEL;
    int id = 0, animation = -1;
    open.getVisual(&visual, &id, &animation);
    selectComboEntry(p, EffectsId::VISUAL, visualEntryOf(visual));
    const string resource = visualResourceName(visual, id);
    // A picture the emitter let go of answers for its stored block again, which may have been
    // stored larger meanwhile; the others are known from before.
    storedPictureNames(imageNames, spriteNames, archiveHoldsImage, archiveHoldsSprite);
    // Only the combo of the current type is given the held name. The other gets an empty one, and
    // its selection goes back to "None" below.
    listPictures(EffectsId::IMAGE, imageNames, visual == PV_IMAGE ? resource : string(), imageEntries);
    listPictures(EffectsId::SPRITE, spriteNames, visual == PV_SPRITE ? resource : string(), spriteEntries);
    const int imageIndex = visual == PV_IMAGE ? indexOfName(imageEntries, resource) : -1;
    const int spriteIndex = visual == PV_SPRITE ? indexOfName(spriteEntries, resource) : -1;
    // An index of 0 becomes entry 2, since "None" is entry 1. The -1 of a picture not found, or of
    // another type, selects "None".
    selectComboEntry(p, EffectsId::IMAGE, imageIndex >= 0 ? imageIndex + 2 : 1);
    selectComboEntry(p, EffectsId::SPRITE, spriteIndex >= 0 ? spriteIndex + 2 : 1);
    fillAnimCombo(visual == PV_SPRITE ? resource : string(), animation);

    // Adds the 1 that applyMainParameter takes off again, here and for the shape and direction
    // below; both sides have to change together.
    selectComboEntry(p, EffectsId::SPRITE_PHASE, open.getSpriteAnimation() + 1);
    float glow = 1;
    setBoxChecked(p, EffectsId::GLOW, open.getGlowRender(&glow));
    setFieldValue(p, EffectsId::GLOW_VALUE, glow);

    eParticleEmitterShape shape = PES_POINT;
    float a = 0, b = 0;
    open.getShape(&shape, &a, &b);
    selectComboEntry(p, EffectsId::SHAPE, shape + 1);
    setFieldValue(p, EffectsId::WIDTH, a);
    setFieldValue(p, EffectsId::HEIGHT, b);
    setBoxChecked(p, EffectsId::LOCAL_SPACE, open.getLocalSpace());
    setFieldValue(p, EffectsId::RATE, open.getEmissionRate());
    setFieldValue(p, EffectsId::MAX, static_cast<float>(open.getMaxParticles()));
    setFieldValue(p, EffectsId::DURATION, open.getDuration());
    setBoxChecked(p, EffectsId::LOOP, open.getLoop());

    float low = 1, high = 1;
    open.getLifeSpan(&low, &high);
    setFieldValue(p, EffectsId::LIFE_MIN, low);
    setFieldValue(p, EffectsId::LIFE_MAX, high);
    float angle = -90, spread = 0;
    open.getDirection(&angle, &spread);
    setFieldValue(p, EffectsId::ANGLE, angle);
    setFieldValue(p, EffectsId::SPREAD, spread);
    selectComboEntry(p, EffectsId::DIRECTION, open.getDirectionMode() + 1);
    // low and high still hold the lifetime, so they are reset to the speed's own default before
    // being reused.
    low = high = 0;
    open.getSpeed(&low, &high);
    setFieldValue(p, EffectsId::SPEED_MIN, low);
    setFieldValue(p, EffectsId::SPEED_MAX, high);
}

// Works in two passes: first everything that needs an open effect, then the widgets that also
// depend on the type, shape, direction or duration. Those choices are read from the widgets, so
// the fields must already show the emitter's values.
void CtrlEffects::enableMainPanel(ParticleEmitter* open) {
    Panel* p = panel;
    const bool hasEffect = open != nullptr;
    // Saving is only switched off here; opening an effect does not by itself switch it on.
    if (!hasEffect) setWidgetEnabled(p, ID_SAVE, false);
    static const int FOLLOW_EFFECT[] = {
        EffectsId::PLAY,      EffectsId::PAUSE,         EffectsId::STOP,       EffectsId::PRESET,
        EffectsId::VISUAL,    EffectsId::GLOW,          EffectsId::ADVANCED,   EffectsId::APPEARANCE,
        EffectsId::WIDTH_ICON, EffectsId::WIDTH,        EffectsId::HEIGHT_ICON, EffectsId::HEIGHT,
        EffectsId::SHAPE,     EffectsId::LOCAL_SPACE,   EffectsId::RATE,       EffectsId::MAX,
        EffectsId::DURATION_ICON, EffectsId::DURATION,  EffectsId::LOOP,       EffectsId::LIFE_ICON,
        EffectsId::LIFE_MAX_ICON, EffectsId::LIFE_MIN,  EffectsId::LIFE_MAX,   EffectsId::DIRECTION,
        EffectsId::ANGLE,     EffectsId::SPREAD,        EffectsId::SPEED_MIN,  EffectsId::SPEED_MAX,
        EffectsId::BURST};
    // This pass has to come first. GLOW, the size fields, ANGLE and LOOP are in the list and are
    // narrowed below; run later, it would enable them again whatever the other settings say.
    for (int id : FOLLOW_EFFECT) setWidgetEnabled(p, id, hasEffect);

    const int type = selectedVisualType();
    const bool glowCapable = type == PV_IMAGE || type == PV_SPRITE || type == PV_SOFT;
    // The intensity needs both a type that can glow and a ticked box. The tick may survive a
    // change to Pixel, so it does not count on its own.
    const bool glowOn = glowCapable && isBoxChecked(p, EffectsId::GLOW);
    const int shape = comboEntryAtLeastOne(p, EffectsId::SHAPE) - 1;
    setWidgetEnabled(p, EffectsId::IMAGE, hasEffect && type == PV_IMAGE);
    for (int id : {EffectsId::SPRITE, EffectsId::ANIM, EffectsId::SPRITE_PHASE})
        setWidgetEnabled(p, id, hasEffect && type == PV_SPRITE);
    setWidgetEnabled(p, EffectsId::GLOW, hasEffect && glowCapable);
    setWidgetEnabled(p, EffectsId::GLOW_VALUE, hasEffect && glowOn);
    // A point has no size, and the height applies to Rect and Ellipse alone. Line, Circle and Ring
    // are described by the first value, so for them only the width stays enabled.
    for (int id : {EffectsId::WIDTH_ICON, EffectsId::WIDTH}) setWidgetEnabled(p, id, hasEffect && shape != PES_POINT);
    for (int id : {EffectsId::HEIGHT_ICON, EffectsId::HEIGHT})
        setWidgetEnabled(p, id, hasEffect && (shape == PES_RECT || shape == PES_ELLIPSE));
    // Entry 1 is "Fixed", the mode for which the base angle can be edited. The spread stays
    // enabled in both modes.
    setWidgetEnabled(p, EffectsId::ANGLE, hasEffect && comboEntryAtLeastOne(p, EffectsId::DIRECTION) == 1);
    // Looping acts when the duration runs out. A negative duration, such as -1 for unlimited, has
    // no end, so the box is switched off; 0 and above leave it on.
    setWidgetEnabled(p, EffectsId::LOOP, hasEffect && fieldValue(p, EffectsId::DURATION, -1) >= 0);
}

// Fetches the emitter once, so the three panels judge by the same one. It may be null, which
// enableMainPanel takes as no effect being open.
void CtrlEffects::updateEnabledStates() {
    ParticleEmitter* open = emitter();
    enableMainPanel(open);
    enableAdvancedPanel(open);
    enableAppearancePanel(open);
}
