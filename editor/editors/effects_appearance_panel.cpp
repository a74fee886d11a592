// The "Particle appearance" panel: the open emitter's colour keys with their ramp, its tint
// palette with its preview, and its scale keys. Each edit goes to the emitter as a whole list.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cmath>
#include <cstdio>

#include "editors/ctrl_effects.h"
#include "editors/effects_colour_ramp.h"
#include "editors/effects_ids.h"
#include "particles/emitter_stored_form.h"
#include "editors/effects_list_follow.h"
#include "editors/effects_panel_fields.h"
#include "editors/effects_widget_table.h"
#include "shell/resource_manager.h"
#include "tabs/hex_color.h"

using namespace Kestrova;
using K = EffectsWidgetKind;

namespace {

// Shared by the colour keys and the scale keys. The add methods refuse to go past it and
// enableAppearancePanel greys the "+" buttons at the same count, so both places must keep using
// this constant.
constexpr size_t KEY_LIMIT = 8;
constexpr size_t TINT_LIMIT = 16;
// The colour ramp and the tint preview have the same number of swatches. It has to stay at 2 or
// more, because refreshColourRamp divides by SWATCHES - 1.
constexpr int SWATCHES = EffectsId::PREVIEW_SWATCHES;

// clang-format off
const EffectsWidgetRow APPEARANCE_ROWS[] = {
    {K::FRAME, 1737, "ColourKeysFrame", "", 5, 34, 290, 107, 0, 0, 0, 0, "Lifetime colour key settings", 0},
    {K::TITLE, 1738, "ColourKeysTitle", "Colour keys", 0, 0, 0, 0, 0, 0, 0, 0, "Lifetime colour key settings", 0},
    {K::LABEL, 1742, "ColourKeyLabel", "Key:", 12, 48, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::COLOUR_KEY, "ColourKey", "", 50, 45, 118, 19, 0, 0, 0, 0, "Select a lifetime colour key", 0},
    {K::BUTTON, EffectsId::ADD_COLOUR_KEY, "AddColourKey", "+", 176, 45, 20, 19, 0, 0, 0, 0, "Add a colour key", 0},
    {K::BUTTON, EffectsId::DELETE_COLOUR_KEY, "DeleteColourKey", "-", 202, 45, 20, 19, 0, 0, 0, 0, "Delete the selected colour key", 0},
    {K::LABEL, 1744, "ColourTimeLabel", "Time:", 12, 71, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::COLOUR_TIME, "ColourTime", "", 50, 68, 80, 19, 0, 1, 0, 0.01f, "Normalized particle lifetime position", 0},
    {K::LABEL, 1748, "ColourValueLabel", "Colour:", 10, 94, 0, 0, 0, 0, 0, 0, "", 0},
    {K::LABEL, 1762, "RampLabel", "Ramp:", 12, 118, 0, 0, 0, 0, 0, 0, "Preview of the lifetime colour keys", 0},
    {K::FRAME, 1751, "TintFrame", "", 5, 149, 290, 84, 0, 0, 0, 0, "Random tint palette settings", 0},
    {K::TITLE, 1752, "TintTitle", "Tint palette", 0, 0, 0, 0, 0, 0, 0, 0, "Random tint palette settings", 0},
    {K::LABEL, 1753, "TintEntryLabel", "Entry:", 12, 163, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::TINT_ENTRY, "TintEntry", "", 50, 160, 118, 19, 0, 0, 0, 0, "Select a random tint palette entry", 0},
    {K::BUTTON, EffectsId::ADD_TINT, "AddTintEntry", "+", 176, 160, 20, 19, 0, 0, 0, 0, "Add a tint palette entry", 0},
    {K::BUTTON, EffectsId::DELETE_TINT, "DeleteTintEntry", "-", 202, 160, 20, 19, 0, 0, 0, 0, "Delete the selected tint palette entry", 0},
    {K::LABEL, 1757, "TintColourLabel", "Colour:", 10, 186, 0, 0, 0, 0, 0, 0, "", 0},
    {K::LABEL, 1785, "TintPreviewLabel", "Palette:", 12, 209, 0, 0, 0, 0, 0, 0, "Preview of all selected tint palette colours", 0},
    {K::FRAME, 1775, "ScaleKeysFrame", "", 5, 241, 290, 85, 0, 0, 0, 0, "Lifetime scale key settings", 0},
    {K::TITLE, 1776, "ScaleKeysTitle", "Scale keys", 0, 0, 0, 0, 0, 0, 0, 0, "Lifetime scale key settings", 0},
    {K::LABEL, 1777, "ScaleKeyLabel", "Key:", 12, 255, 0, 0, 0, 0, 0, 0, "", 0},
    {K::COMBO, EffectsId::SCALE_KEY, "ScaleKey", "", 50, 252, 118, 19, 0, 0, 0, 0, "Select a lifetime scale key", 0},
    {K::BUTTON, EffectsId::ADD_SCALE_KEY, "AddScaleKey", "+", 176, 252, 20, 19, 0, 0, 0, 0, "Add a scale key", 0},
    {K::BUTTON, EffectsId::DELETE_SCALE_KEY, "DeleteScaleKey", "-", 202, 252, 20, 19, 0, 0, 0, 0, "Delete the selected scale key", 0},
    {K::LABEL, 1781, "ScaleTimeLabel", "Time:", 12, 278, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::SCALE_TIME, "ScaleTime", "", 50, 275, 80, 19, 0, 1, 0, 0.01f, "Normalized particle lifetime position", 0},
    {K::LABEL, 1783, "ScaleValueLabel", "Scale:", 12, 301, 0, 0, 0, 0, 0, 0, "", 0},
    {K::FRACTION, EffectsId::SCALE_VALUE, "ScaleValue", "", 50, 298, 80, 19, 0, 10000, 1, 0, "Particle scale at the selected lifetime position", 0},
};
// clang-format on

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    // Alpha counts too, so two keys that look alike in a swatch but differ in opacity are
    // different entries.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Used to find an edited key again in the emitter's list. The match is exact on time and colour,
// and a key whose time is NaN matches nothing, not even itself.
bool sameColourKey(const ParticleColorKey& a, const ParticleColorKey& b) {
    return !std::isnan(a.time) && !std::isnan(b.time) && a.time == b.time && sameColour(a.color, b.color);
}

bool sameScaleKey(const ParticleScaleKey& a, const ParticleScaleKey& b) {
    return !std::isnan(a.time) && !std::isnan(b.time) && !std::isnan(a.scale) && !std::isnan(b.scale) &&
           a.time == b.time && a.scale == b.scale;
}

// The sign is tested before the cast, so a negative index is not turned into a huge unsigned one.
// With an empty list no index is valid, which is what lets the write and delete methods refuse
// early.
bool isValidIndex(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// Needs a count of at least 1: with a count of 0, index 0 would come back as -1. Callers therefore
// deal with an empty list first. Example: index 3 with 3 entries left gives 2, while index 1 stays
// 1.
int clampIndex(int index, size_t count) {
    if (index < 0) return 0;
    return static_cast<size_t>(index) >= count ? static_cast<int>(count) - 1 : index;
}

// Only red, green and blue reach the swatch, so a change of alpha shows in the hex text alone. An
// id without a frame is skipped.
void paintSwatch(Panel* panel, int id, const SDL_Color& colour) {
    if (WidgetFrame* swatch = panel->getFrame(id)) swatch->setBackgroundColor(colour.r, colour.g, colour.b, -1);
}

// Text and swatch are set together so that the two cannot show different colours after a refresh.
// The text carries alpha, which the swatch leaves out.
void setColourText(Panel* panel, int fieldId, int swatchId, const SDL_Color& colour) {
    if (WidgetTextEdit* field = panel->getTextEdit(fieldId))
        field->setText(formatHexColorRGBA(colour.r, colour.g, colour.b, colour.a));
    paintSwatch(panel, swatchId, colour);
}

// "#RRGGBBAA" (the '#' optional) of text field `fieldId`; false for any other text.
bool readColourText(Panel* panel, int fieldId, SDL_Color& out) {
    WidgetTextEdit* field = panel->getTextEdit(fieldId);
    // A missing field counts as unreadable text, so the write methods return -1 and leave the
    // emitter's list as it was. They use the colour only after a true result.
    if (!field) return false;
    string text;
    field->getText(text);
    return parseHexColorRGBA(text, out.r, out.g, out.b, out.a);
}

// The position of the key after `index`, or 1 after the last one.
template <class Keys>
float nextPosition(const Keys& keys, int index) {
    // The index must be zero or more and is widened before the addition. With keys at 0 and 0.4,
    // index 0 gives 0.4 and index 1 gives 1, so a key added after the last one falls between it
    // and the end of life.
    return static_cast<size_t>(index) + 1 < keys.size() ? keys[index + 1].time : 1.0f;
}

template <class Entry>
void fillKeyCombo(Panel* panel, int comboId, const vector<Entry>& keys, int selected) {
    // Items are only appended here, so the caller has to clear the box first or the old keys would
    // stay in front of the new ones. The refresh methods do that before they look at the emitter.
    WidgetComboBox* box = panel->getComboBox(comboId);
    if (!box) return;
    for (size_t i = 0; i < keys.size(); ++i) {
        char text[48];
        // Keys are numbered from one and the time is shown as a whole percentage: the second key
        // at 0.25 reads "Key 2 (25%)". Rounding can give two close keys the same percentage, but
        // the number still tells them apart.
        std::snprintf(text, sizeof text, "Key %d (%.0f%%)", static_cast<int>(i) + 1, keys[i].time * 100.0f);
        box->addItem(text);
    }
    // The stored selection counts from zero and the combo box from one. handleAppearanceAction
    // takes the one off again when it reads the box, so the two places must change together.
    box->setSelectedIndex(selected + 1);
}

}  // namespace

// Builds the fixed rows from the table first, then the swatches whose ids and positions follow
// from a counter, and last the two colour fields, which need callbacks of their own. Nothing is
// filled in from an emitter here; refreshAppearancePanel does that.
void CtrlEffects::buildAppearancePanel() {
    appearancePanelId = createFloatingPanel({"EffectsAppearance1734", 300, 376, 260, 120, 1736, "Particle appearance",
                                             "Particle appearance controls", EffectsId::CLOSE_APPEARANCE,
                                             "CloseAppearance", "Hide particle appearance controls"});
    Panel* look = appearancePanel();
    if (!look) return;
    buildEffectsWidgets(*look, *resourceManager, APPEARANCE_ROWS, sizeof APPEARANCE_ROWS / sizeof APPEARANCE_ROWS[0]);
    for (int i = 0; i < SWATCHES; ++i) {
        const string ramp = ("RampSwatch" + std::to_string(i)).c_str();
        const string tint = ("TintPreviewSwatch" + std::to_string(i)).c_str();
        // The rows hold pointers into the two name strings, which live only for this pass of the
        // loop, so the widgets are built before it ends. Ramp swatches step by 20 and preview
        // swatches by 19: for i = 3 they start at x 110 and 119.
        const EffectsWidgetRow swatches[] = {
            {K::SWATCH, EffectsId::RAMP_SWATCH_FIRST + i, ramp.c_str(), "", 50 + 20 * i, 114, 18, 18, 0, 0, 0, 0,
             "Lifetime colour ramp preview", 0},
            {K::SWATCH, EffectsId::TINT_PREVIEW_FIRST + i, tint.c_str(), "", 62 + 19 * i, 206, 18, 18, 0, 0, 0, 0,
             "Selected tint palette preview", 0},
        };
        buildEffectsWidgets(*look, *resourceManager, swatches, 2);
    }
    // Both fields share one callback method and differ only in the flag, false for the colour key
    // and true for the tint. The lambdas capture this, so the controller has to outlive the
    // widgets that hold them.
    WidgetTextEdit* fields[] = {
        addColorSwatch(look, resourceManager, "ColourValue", EffectsId::COLOUR_VALUE_ICON, EffectsId::COLOUR_VALUE,
                       EffectsId::COLOUR_VALUE_SWATCH, 55, 91, "Selected colour key", "#FFFFFFFF", 96,
                       [this](Widget&) { colourSwatchPicked(false); }),
        addColorSwatch(look, resourceManager, "TintColour", EffectsId::TINT_COLOUR_ICON, EffectsId::TINT_COLOUR,
                       EffectsId::TINT_COLOUR_SWATCH, 55, 183, "Selected tint palette colour", "#FFFFFFFF", 96,
                       [this](Widget&) { colourSwatchPicked(true); })};
    // A typed text goes to the emitter as it stands: a text that does not read is refused there
    // and the field shows the emitter's colour again. The field's own repair would put back
    // the last text typed into it, which may belong to another key.
    for (WidgetTextEdit* field : fields) {
        if (!field) continue;
        field->setOnValueCommitted({});
        field->setOnFocusLost({});
    }
}

// Handles a colour picked through a swatch, which arrives by callback and not through
// handleAppearanceAction. It therefore does its own marking as modified, its own refresh after a
// refusal and its own update of the enabled states.
void CtrlEffects::colourSwatchPicked(bool tint) {
    ParticleEmitter* open = emitter();
    // While the panel is being refilled, a change of colour comes from the program and not from
    // the user, so it must not be written back to the emitter.
    if (refreshing || !open) return;
    // The mark and the stored form are taken before the write, because the write replaces the
    // emitter's list and setModified changes the mark. Taken later, they would describe the new
    // state and there would be nothing to compare with.
    const bool wasModified = modified;
    const Kestrova::string before = emitterStoredForm(*open);
    if ((tint ? writeSelectedTint(*open) : writeSelectedColourKey(*open)) > 0) {
        setModified(true);
        keepMarkUnlessChanged(wasModified, before);
        settleUnsavedMark();
    } else {
        // A refused write leaves the emitter alone, so the fields are filled again from what it
        // still holds. After a successful write the write method has already refreshed the panel.
        refreshAppearancePanel();
    }
    updateEnabledStates();
}

// The result tells whether the widget belongs to this panel, not whether the edit worked: a
// refused edit also returns true. The first switch only sorts out foreign ids; the second does the
// work and reports a verdict of 1 for a changed emitter, 0 for a new selection and -1 for a
// refusal.
bool CtrlEffects::handleAppearanceAction(int widgetId, ParticleEmitter* open) {
    switch (widgetId) {
    case EffectsId::COLOUR_KEY:
    case EffectsId::ADD_COLOUR_KEY:
    case EffectsId::DELETE_COLOUR_KEY:
    case EffectsId::COLOUR_TIME:
    case EffectsId::COLOUR_VALUE:
    case EffectsId::TINT_ENTRY:
    case EffectsId::ADD_TINT:
    case EffectsId::DELETE_TINT:
    case EffectsId::TINT_COLOUR:
    case EffectsId::SCALE_KEY:
    case EffectsId::ADD_SCALE_KEY:
    case EffectsId::DELETE_SCALE_KEY:
    case EffectsId::SCALE_TIME:
    case EffectsId::SCALE_VALUE: break;
    default: return false;
    }
    // The event is still claimed, so the caller does not look further, but nothing is done.
    // Without this, filling the combo boxes and fields during a refresh could come back as edits
    // of the emitter.
    if (refreshing) return true;
    Panel* look = appearancePanel();
    int verdict = -1;
    switch (widgetId) {
    case EffectsId::COLOUR_KEY:
        // The box counts from one and the selection from zero. Choosing another key changes no
        // data, so the verdict of 0 leads to a refresh that loads that key's values and leaves the
        // modified mark alone.
        selectedColourKey = comboEntryAtLeastOne(look, EffectsId::COLOUR_KEY) - 1;
        verdict = 0;
        break;
    case EffectsId::TINT_ENTRY:
        selectedTint = comboEntryAtLeastOne(look, EffectsId::TINT_ENTRY) - 1;
        verdict = 0;
        break;
    case EffectsId::SCALE_KEY:
        selectedScaleKey = comboEntryAtLeastOne(look, EffectsId::SCALE_KEY) - 1;
        verdict = 0;
        break;
    default:
        // Without an open emitter the verdict stays -1, so the edit ends in a plain refresh.
        if (!open) break;
        switch (widgetId) {
        case EffectsId::ADD_COLOUR_KEY: verdict = addColourKey(*open); break;
        case EffectsId::DELETE_COLOUR_KEY: verdict = deleteColourKey(*open); break;
        case EffectsId::COLOUR_TIME:
        case EffectsId::COLOUR_VALUE: verdict = writeSelectedColourKey(*open); break;
        case EffectsId::ADD_TINT: verdict = addTint(*open); break;
        case EffectsId::DELETE_TINT: verdict = deleteTint(*open); break;
        case EffectsId::TINT_COLOUR: verdict = writeSelectedTint(*open); break;
        case EffectsId::ADD_SCALE_KEY: verdict = addScaleKey(*open); break;
        case EffectsId::DELETE_SCALE_KEY: verdict = deleteScaleKey(*open); break;
        // Stands for SCALE_TIME and SCALE_VALUE. An id added to the first switch without a case of
        // its own here would also end up as a write of the selected scale key.
        default: verdict = writeSelectedScaleKey(*open); break;
        }
    }
    // The add, delete and write methods refresh the panel themselves before they return 1, so only
    // a new selection or a refusal needs it here. After a refusal this puts the emitter's values
    // back over whatever was typed.
    if (verdict > 0) {
        setModified(true);
    } else {
        refreshAppearancePanel();
    }
    return true;
}

// Single entry point for refilling the panel. The four helpers use the panel without a null test
// of their own, so they rely on the one made here.
void CtrlEffects::refreshAppearancePanel() {
    if (!appearancePanel()) return;
    // The old value is put back instead of false, so that a refresh started inside a longer one
    // does not lift the guard too early.
    const bool was = refreshing;
    refreshing = true;
    ParticleEmitter* open = emitter();
    refreshColourKeys(open);
    refreshTints(open);
    refreshColourRamp(open);
    refreshScaleKeys(open);
    refreshing = was;
}

void CtrlEffects::refreshColourKeys(ParticleEmitter* open) {
    Panel* look = appearancePanel();
    if (WidgetComboBox* box = look->getComboBox(EffectsId::COLOUR_KEY)) box->clearItems();
    if (!open) {
        selectedColourKey = 0;
        return;
    }
    const vector<ParticleColorKey>& keys = open->getColorKeys();
    if (keys.empty()) return;
    // The list may have become shorter since the selection was made, for instance when another
    // emitter was opened. Clamping has to come before the selection is used as an index below.
    selectedColourKey = clampIndex(selectedColourKey, keys.size());
    fillKeyCombo(look, EffectsId::COLOUR_KEY, keys, selectedColourKey);
    setFieldValue(look, EffectsId::COLOUR_TIME, keys[selectedColourKey].time);
    setColourText(look, EffectsId::COLOUR_VALUE, EffectsId::COLOUR_VALUE_SWATCH, keys[selectedColourKey].color);
}

void CtrlEffects::refreshTints(ParticleEmitter* open) {
    Panel* look = appearancePanel();
    if (WidgetComboBox* box = look->getComboBox(EffectsId::TINT_ENTRY)) box->clearItems();
    const SDL_Color white{255, 255, 255, 255};
    // The preview starts out white, so that without an emitter or with an empty palette no colours
    // of an earlier one remain.
    for (int i = 0; i < SWATCHES; ++i) paintSwatch(look, EffectsId::TINT_PREVIEW_FIRST + i, white);
    if (!open) return;
    const vector<SDL_Color>& palette = open->getTintPalette();
    if (palette.empty()) {
        selectedTint = 0;
        return;
    }
    selectedTint = clampIndex(selectedTint, palette.size());
    if (WidgetComboBox* box = look->getComboBox(EffectsId::TINT_ENTRY)) {
        for (size_t i = 0; i < palette.size(); ++i) box->addItem(("Tint " + std::to_string(i + 1)).c_str());
        box->setSelectedIndex(selectedTint + 1);
    }
    setColourText(look, EffectsId::TINT_COLOUR, EffectsId::TINT_COLOUR_SWATCH, palette[selectedTint]);
    // Spreads the palette evenly over the swatches by integer division. One tint fills the whole
    // row, and two tints share it half and half when the number of swatches is even. Since j stays
    // below SWATCHES, the index stays below the palette size.
    for (int j = 0; j < SWATCHES; ++j)
        paintSwatch(look, EffectsId::TINT_PREVIEW_FIRST + j, palette[j * palette.size() / SWATCHES]);
}

void CtrlEffects::refreshColourRamp(ParticleEmitter* open) {
    Panel* look = appearancePanel();
    // Stands in for the keys when no emitter is open, so the ramp is still repainted, from an
    // empty list.
    const vector<ParticleColorKey> none;
    const vector<ParticleColorKey>& keys = open ? open->getColorKeys() : none;
    // The first swatch samples time 0 and the last one time 1, hence the division by SWATCHES - 1.
    // The casts matter: in integer division each swatch but the last would sample 0.
    for (int i = 0; i < SWATCHES; ++i)
        paintSwatch(look, EffectsId::RAMP_SWATCH_FIRST + i,
                    colourRampAt(keys, static_cast<float>(i) / static_cast<float>(SWATCHES - 1)));
}

void CtrlEffects::refreshScaleKeys(ParticleEmitter* open) {
    Panel* look = appearancePanel();
    if (WidgetComboBox* box = look->getComboBox(EffectsId::SCALE_KEY)) box->clearItems();
    if (!open) return;
    const vector<ParticleScaleKey>& keys = open->getScaleKeys();
    if (keys.empty()) {
        selectedScaleKey = 0;
        return;
    }
    // Clamped before use, as for the other two lists, because the selection is kept as a bare
    // index and can outlive the list it was made in.
    selectedScaleKey = clampIndex(selectedScaleKey, keys.size());
    fillKeyCombo(look, EffectsId::SCALE_KEY, keys, selectedScaleKey);
    setFieldValue(look, EffectsId::SCALE_TIME, keys[selectedScaleKey].time);
    setFieldValue(look, EffectsId::SCALE_VALUE, keys[selectedScaleKey].scale);
}

// Takes time and colour from the fields together, whichever of them was edited, and hands the
// emitter a changed copy of its list. Returns 1 when the emitter accepted it and -1 when nothing
// was changed.
int CtrlEffects::writeSelectedColourKey(ParticleEmitter& open) {
    Panel* look = appearancePanel();
    vector<ParticleColorKey> copy = open.getColorKeys();
    SDL_Color colour{};
    if (!look || !isValidIndex(selectedColourKey, copy.size()) ||
        !readColourText(look, EffectsId::COLOUR_VALUE, colour))
        return -1;
    copy[selectedColourKey] = {fieldValue(look, EffectsId::COLOUR_TIME, 0), colour};
    if (!open.setColorKeys(copy)) return -1;
    // The edited key may sit at another index in the emitter's list than in the copy, so the
    // selection follows it by value. In a list kept by time, moving key 0 from 0 to 0.7 past a key
    // at 0.5 makes it key 1; keeping index 0 would send the next edit to the wrong key.
    selectedColourKey = followIndexAfterSort(selectedColourKey, copy, open.getColorKeys(), sameColourKey);
    // Has to come after the selection is settled, because the refresh loads the fields from the
    // selected key.
    refreshAppearancePanel();
    return 1;
}

// An empty list gets a first white key at the start of life, so that "+" always adds.
int CtrlEffects::addColourKey(ParticleEmitter& open) {
    vector<ParticleColorKey> copy = open.getColorKeys();
    if (copy.size() >= KEY_LIMIT) return -1;
    ParticleColorKey added{0.0f, {255, 255, 255, 255}};
    if (!copy.empty()) {
        if (!isValidIndex(selectedColourKey, copy.size())) return -1;
        // The new key goes halfway between the selected key and the next, with the selected
        // colour. Selected at 0.2 and next at 0.6 gives 0.4; a last key at 0.5 gives 0.75. A last
        // key at 1 gives 1 again, an exact copy of it.
        added = {(copy[selectedColourKey].time + nextPosition(copy, selectedColourKey)) * 0.5f,
                 copy[selectedColourKey].color};
    }
    copy.push_back(added);
    if (!open.setColorKeys(copy)) return -1;
    // The new key is last in the copy, but its time usually belongs between others, so its place
    // is looked up in the emitter's own list. That leaves the new key selected and ready for
    // editing.
    selectedColourKey =
        followIndexAfterSort(static_cast<int>(copy.size()) - 1, copy, open.getColorKeys(), sameColourKey);
    refreshAppearancePanel();
    return 1;
}

int CtrlEffects::deleteColourKey(ParticleEmitter& open) {
    vector<ParticleColorKey> copy = open.getColorKeys();
    // The last remaining key cannot be deleted. enableAppearancePanel greys the "-" button by the
    // same rule, and the test here holds even if the call comes another way.
    if (copy.size() < 2 || !isValidIndex(selectedColourKey, copy.size())) return -1;
    copy.erase(copy.begin() + selectedColourKey);
    if (!open.setColorKeys(copy)) return -1;
    // The index stays, so the key after the deleted one becomes selected. Of three keys, deleting
    // index 1 selects the former third key; deleting index 2 clamps to 1.
    selectedColourKey = clampIndex(selectedColourKey, copy.size());
    refreshAppearancePanel();
    return 1;
}

// Works like the colour key write, but a tint has no time to be ordered by, so the selection
// simply stays at its index.
int CtrlEffects::writeSelectedTint(ParticleEmitter& open) {
    Panel* look = appearancePanel();
    vector<SDL_Color> copy = open.getTintPalette();
    SDL_Color colour{};
    if (!look || !isValidIndex(selectedTint, copy.size()) || !readColourText(look, EffectsId::TINT_COLOUR, colour))
        return -1;
    copy[selectedTint] = colour;
    if (!open.setTintPalette(copy)) return -1;
    refreshAppearancePanel();
    return 1;
}

int CtrlEffects::addTint(ParticleEmitter& open) {
    vector<SDL_Color> copy = open.getTintPalette();
    if (copy.size() >= TINT_LIMIT) return -1;
    const SDL_Color white{255, 255, 255, 255};
    // Starts from a copy of the selected tint. An empty palette or a selection outside it gives
    // white, so here, unlike with the keys, a stale selection does not stop the add.
    copy.push_back(isValidIndex(selectedTint, copy.size()) ? copy[selectedTint] : white);
    if (!open.setTintPalette(copy)) return -1;
    // The entry was appended, so it is selected as the last one without any search.
    selectedTint = static_cast<int>(copy.size()) - 1;
    refreshAppearancePanel();
    return 1;
}

int CtrlEffects::deleteTint(ParticleEmitter& open) {
    vector<SDL_Color> copy = open.getTintPalette();
    if (copy.size() < 2 || !isValidIndex(selectedTint, copy.size())) return -1;
    copy.erase(copy.begin() + selectedTint);
    if (!open.setTintPalette(copy)) return -1;
    // As with the keys, the entry that moves into the gap is selected, or the new last one when
    // the end was deleted.
    selectedTint = clampIndex(selectedTint, copy.size());
    refreshAppearancePanel();
    return 1;
}

int CtrlEffects::writeSelectedScaleKey(ParticleEmitter& open) {
    Panel* look = appearancePanel();
    vector<ParticleScaleKey> copy = open.getScaleKeys();
    if (!look || !isValidIndex(selectedScaleKey, copy.size())) return -1;
    // Both numbers are read again on each edit, so changing only the time writes the shown scale
    // back with it. No text has to be parsed here, so a refusal comes only from the panel, the
    // selection or the emitter.
    copy[selectedScaleKey] = {fieldValue(look, EffectsId::SCALE_TIME, 0), fieldValue(look, EffectsId::SCALE_VALUE, 1)};
    if (!open.setScaleKeys(copy)) return -1;
    selectedScaleKey = followIndexAfterSort(selectedScaleKey, copy, open.getScaleKeys(), sameScaleKey);
    // Called once the emitter has taken the new list, so that it works from the new keys. Adding
    // and deleting a scale key do the same, and a further scale edit would need it too.
    writeScaleRampFields(&open);
    refreshAppearancePanel();
    return 1;
}

// An empty list gets a first key of scale 1 at the start of life, like the colour keys.
int CtrlEffects::addScaleKey(ParticleEmitter& open) {
    vector<ParticleScaleKey> copy = open.getScaleKeys();
    if (copy.size() >= KEY_LIMIT) return -1;
    ParticleScaleKey added{0.0f, 1.0f};
    if (!copy.empty()) {
        if (!isValidIndex(selectedScaleKey, copy.size())) return -1;
        // Same midpoint rule as for colour keys, with the selected scale carried over. Selected at
        // 0 with scale 2 and the next key at 0.5 gives a key at 0.25 with scale 2.
        added = {(copy[selectedScaleKey].time + nextPosition(copy, selectedScaleKey)) * 0.5f,
                 copy[selectedScaleKey].scale};
    }
    copy.push_back(added);
    if (!open.setScaleKeys(copy)) return -1;
    selectedScaleKey = followIndexAfterSort(static_cast<int>(copy.size()) - 1, copy, open.getScaleKeys(), sameScaleKey);
    writeScaleRampFields(&open);
    refreshAppearancePanel();
    return 1;
}

int CtrlEffects::deleteScaleKey(ParticleEmitter& open) {
    vector<ParticleScaleKey> copy = open.getScaleKeys();
    // One scale key has to remain, so with fewer than two the delete is refused before the copy is
    // touched.
    if (copy.size() < 2 || !isValidIndex(selectedScaleKey, copy.size())) return -1;
    copy.erase(copy.begin() + selectedScaleKey);
    if (!open.setScaleKeys(copy)) return -1;
    selectedScaleKey = clampIndex(selectedScaleKey, copy.size());
    writeScaleRampFields(&open);
    refreshAppearancePanel();
    return 1;
}

// Works in two passes: first the controls follow whether an emitter is open, then some are
// narrowed by visual type and list size. The order matters, because the first pass would switch
// the narrowed ones on again.
void CtrlEffects::enableAppearancePanel(ParticleEmitter* open) {
    Panel* look = appearancePanel();
    if (!look) return;
    const bool e = open != nullptr;
    static const int FOLLOW_EFFECT[] = {
        EffectsId::COLOUR_KEY,   EffectsId::ADD_COLOUR_KEY, EffectsId::DELETE_COLOUR_KEY, EffectsId::COLOUR_TIME,
        EffectsId::COLOUR_VALUE_ICON, EffectsId::COLOUR_VALUE, EffectsId::COLOUR_VALUE_SWATCH, EffectsId::TINT_ENTRY,
        EffectsId::ADD_TINT,     EffectsId::DELETE_TINT,    EffectsId::TINT_COLOUR_ICON,  EffectsId::TINT_COLOUR,
        EffectsId::TINT_COLOUR_SWATCH, EffectsId::SCALE_KEY, EffectsId::ADD_SCALE_KEY,    EffectsId::DELETE_SCALE_KEY,
        EffectsId::SCALE_TIME,   EffectsId::SCALE_VALUE};
    for (int id : FOLLOW_EFFECT) setWidgetEnabled(look, id, e);
    // Kept out of the list above so that the panel can be closed with no emitter open.
    setWidgetEnabled(look, EffectsId::CLOSE_APPEARANCE, true);
    if (!e) return;
    const bool pixel = selectedVisualType() == PV_PIXEL;
    const size_t colourKeys = open->getColorKeys().size();
    const size_t tints = open->getTintPalette().size();
    const size_t scaleKeys = open->getScaleKeys().size();
    // For the pixel visual type the scale controls are off, while colour keys and tints stay
    // editable. The add and delete buttons for scale keys repeat the test below, where it is
    // joined with their limits.
    for (int id : {EffectsId::SCALE_KEY, EffectsId::SCALE_TIME, EffectsId::SCALE_VALUE})
        setWidgetEnabled(look, id, !pixel);
    // The button limits mirror the tests in the add and delete methods: with 8 colour keys "+" is
    // off, and with a single one "-" is off. If one side changes, the other has to follow, or a
    // live button would do nothing.
    setWidgetEnabled(look, EffectsId::ADD_COLOUR_KEY, colourKeys < KEY_LIMIT);
    setWidgetEnabled(look, EffectsId::DELETE_COLOUR_KEY, colourKeys >= 2);
    setWidgetEnabled(look, EffectsId::ADD_TINT, tints < TINT_LIMIT);
    setWidgetEnabled(look, EffectsId::DELETE_TINT, tints >= 2);
    setWidgetEnabled(look, EffectsId::ADD_SCALE_KEY, !pixel && scaleKeys < KEY_LIMIT);
    setWidgetEnabled(look, EffectsId::DELETE_SCALE_KEY, !pixel && scaleKeys >= 2);
}
