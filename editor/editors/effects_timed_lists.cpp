// The advanced panel's two lists: timed bursts and sub-emitters. Each edit is made on a copy
// of the emitter's list and handed to it whole; the emitter checks and sorts it.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/WidgetComboBox.h>

#include <cmath>
#include <cstdio>

#include "editors/ctrl_effects.h"
#include "editors/effects_ids.h"
#include "editors/effects_list_follow.h"
#include "editors/effects_panel_fields.h"

using namespace Kestrova;

namespace {

// Routes events from the list widgets to edit methods that return 1 when the emitter took the
// change and -1 when nothing was stored. Success marks the document modified; failure reloads the
// widgets from the emitter, which replaces refused input. selectedBurst and selectedSubEmitter are
// zero-based and shared by the edit and rebuild methods, while combo box entries count from 1.
// Rebuilding writes to the same widgets that raise these events, so it runs under the refreshing
// guard.
constexpr size_t BURST_LIMIT = 16;
constexpr size_t SUB_EMITTER_LIMIT = 8;
constexpr float BURST_STEP = 0.1f;
constexpr float BURST_LAST_TIME = 300.0f;
constexpr int COUNT_LIMIT = 65536;
constexpr float DEFAULT_PROBABILITY = 0.2f;

// Matches an edited burst with its counterpart in the emitter's list, where its index may differ.
// A NaN time matches nothing, not even itself.
bool sameBurst(const ParticleBurst& a, const ParticleBurst& b) {
    return !std::isnan(a.time) && !std::isnan(b.time) && a.time == b.time && a.count == b.count;
}

int clampCount(float value) {
    // Written as a negated comparison so that NaN also ends up as 1. Both bounds are tested before
    // the cast, because converting a float outside the int range is undefined. 2.7 gives 2, and
    // 70000 gives 65536.
    if (!(value >= 1)) return 1;
    return value > COUNT_LIMIT ? COUNT_LIMIT : static_cast<int>(value);
}

// Keeps a list's selection inside a list of `count` entries; -1 for an empty list.
int clampSelection(int selected, int count) {
    if (count <= 0) return -1;
    if (selected < 0) return 0;
    return selected >= count ? count - 1 : selected;
}

// Runs `body` with the tab's refreshing guard set, restoring it afterwards.
template <class Body>
void whileRefreshing(bool& refreshing, Body body) {
    // The old value is restored rather than false, so a nested call does not lift the guard while
    // the outer body is still running.
    const bool was = refreshing;
    refreshing = true;
    body();
    refreshing = was;
}

}  // namespace

// Returns true for every id that belongs to the two lists, even if the event changed nothing, and
// false for other ids so that the caller can handle them. With a null emitter the edits are
// skipped and the widgets are only rebuilt.
bool CtrlEffects::handleListAction(int widgetId, ParticleEmitter* open) {
    switch (widgetId) {
    case EffectsId::TIMED_ENTRY:
    case EffectsId::ADD_TIMED_BURST:
    case EffectsId::DELETE_TIMED_BURST:
    case EffectsId::TIMED_TIME:
    case EffectsId::TIMED_COUNT:
    case EffectsId::SUB_ENTRY:
    case EffectsId::ADD_SUB_EMITTER:
    case EffectsId::DELETE_SUB_EMITTER:
    case EffectsId::SUB_PRESET:
    case EffectsId::SUB_DEATH:
    case EffectsId::SUB_COLLISION:
    case EffectsId::SUB_PROBABILITY:
    case EffectsId::SUB_INHERITANCE: break;
    default: return false;
    }
    // Events raised while a rebuild fills the widgets are claimed but ignored; otherwise
    // half-loaded fields could be written back to the emitter.
    if (refreshing) return true;
    if (widgetId == EffectsId::TIMED_ENTRY) {
        // Combo entry 3 is index 2. Choosing an entry only loads its values into the fields, so
        // the document is not marked modified.
        selectedBurst = comboEntryAtLeastOne(advancedPanel(), EffectsId::TIMED_ENTRY) - 1;
        rebuildBurstList();
        return true;
    }
    if (widgetId == EffectsId::SUB_ENTRY) {
        selectedSubEmitter = comboEntryAtLeastOne(advancedPanel(), EffectsId::SUB_ENTRY) - 1;
        rebuildSubEmitterList();
        return true;
    }
    const bool burstList = widgetId == EffectsId::ADD_TIMED_BURST || widgetId == EffectsId::DELETE_TIMED_BURST ||
                           widgetId == EffectsId::TIMED_TIME || widgetId == EffectsId::TIMED_COUNT;
    int verdict = -1;
    if (open) {
        switch (widgetId) {
        case EffectsId::ADD_TIMED_BURST: verdict = addBurst(*open); break;
        case EffectsId::DELETE_TIMED_BURST: verdict = deleteBurst(*open); break;
        case EffectsId::TIMED_TIME:
        case EffectsId::TIMED_COUNT: verdict = writeSelectedBurst(*open); break;
        case EffectsId::ADD_SUB_EMITTER: verdict = addSubEmitter(*open); break;
        case EffectsId::DELETE_SUB_EMITTER: verdict = deleteSubEmitter(*open); break;
        // The five remaining ids are the fields of the selected sub-emitter, and they are written
        // together.
        default: verdict = writeSelectedSubEmitter(*open); break;
        }
    }
    // A successful edit has already rebuilt its own list, so only the failing paths rebuild here.
    if (verdict > 0) {
        setModified(true);
    } else if (burstList) {
        rebuildBurstList();
    } else {
        rebuildSubEmitterList();
    }
    return true;
}

void CtrlEffects::rebuildBurstList() {
    Panel* a = advancedPanel();
    if (!a) return;
    whileRefreshing(refreshing, [&] {
        WidgetComboBox* box = a->getComboBox(EffectsId::TIMED_ENTRY);
        if (box) box->clearItems();
        ParticleEmitter* open = emitter();
        const vector<ParticleBurst> none;
        const vector<ParticleBurst>& bursts = open ? open->getBursts() : none;
        // The emitter's list may have changed or be a different one since the last rebuild, so the
        // stored index is brought back into range first. It is -1 only for an empty list, which
        // makes the indexing after the early return valid.
        selectedBurst = clampSelection(selectedBurst, static_cast<int>(bursts.size()));
        if (bursts.empty()) {
            setFieldValue(a, EffectsId::TIMED_TIME, 0);
            setFieldValue(a, EffectsId::TIMED_COUNT, 1);
            // This leaves only the lambda, so whileRefreshing still restores the guard.
            return;
        }
        for (size_t i = 0; i < bursts.size(); ++i) {
            char text[64];
            // A first burst at 1.5 seconds with 20 particles reads "1: 1.50s / 20".
            std::snprintf(text, sizeof text, "%d: %.2fs / %d", static_cast<int>(i) + 1, bursts[i].time,
                          bursts[i].count);
            if (box) box->addItem(text);
        }
        if (box) box->setSelectedIndex(selectedBurst + 1);
        setFieldValue(a, EffectsId::TIMED_TIME, bursts[selectedBurst].time);
        setFieldValue(a, EffectsId::TIMED_COUNT, static_cast<float>(bursts[selectedBurst].count));
    });
}

int CtrlEffects::writeSelectedBurst(ParticleEmitter& open) {
    Panel* a = advancedPanel();
    vector<ParticleBurst> copy = open.getBursts();
    // Covers the -1 of an empty list as well as an index past the end. The negative test comes
    // first, since casting -1 to size_t would give a huge number.
    if (!a || selectedBurst < 0 || static_cast<size_t>(selectedBurst) >= copy.size()) return -1;
    copy[selectedBurst] = {fieldValue(a, EffectsId::TIMED_TIME, 0),
                           clampCount(fieldValue(a, EffectsId::TIMED_COUNT, 1))};
    if (!open.setBursts(copy)) return -1;
    // Sorting can move the edited burst, so its index is looked up again by value and the
    // selection stays with the burst, not with its old position. This has to precede the rebuild,
    // which loads the fields from selectedBurst.
    selectedBurst = followIndexAfterSort(selectedBurst, copy, open.getBursts(), sameBurst);
    rebuildBurstList();
    return 1;
}

int CtrlEffects::addBurst(ParticleEmitter& open) {
    vector<ParticleBurst> copy = open.getBursts();
    if (copy.size() >= BURST_LIMIT) return -1;
    ParticleBurst added{0.0f, 1};
    // The first burst starts at time 0 with count 1. Later ones copy the selected burst, or the
    // last one if the selection is out of range, and start 0.1 seconds after it: 2.0 gives 2.1
    // with the same count, and 299.95 gives 300.
    if (!copy.empty()) {
        const bool valid = selectedBurst >= 0 && static_cast<size_t>(selectedBurst) < copy.size();
        added = copy[valid ? selectedBurst : copy.size() - 1];
        added.time = std::fmin(added.time + BURST_STEP, BURST_LAST_TIME);
    }
    copy.push_back(added);
    if (!open.setBursts(copy)) return -1;
    // The new burst is the last element of the copy, so that is the position to follow into the
    // sorted list.
    selectedBurst = followIndexAfterSort(static_cast<int>(copy.size()) - 1, copy, open.getBursts(), sameBurst);
    rebuildBurstList();
    return 1;
}

int CtrlEffects::deleteBurst(ParticleEmitter& open) {
    vector<ParticleBurst> copy = open.getBursts();
    if (selectedBurst < 0 || static_cast<size_t>(selectedBurst) >= copy.size()) return -1;
    copy.erase(copy.begin() + selectedBurst);
    if (!open.setBursts(copy)) return -1;
    // The entry after the deleted one takes over its index and becomes selected. Deleting the last
    // of three moves the selection from 2 to 1, and deleting the only entry gives -1.
    selectedBurst = clampSelection(selectedBurst, static_cast<int>(copy.size()));
    rebuildBurstList();
    return 1;
}

void CtrlEffects::rebuildSubEmitterList() {
    Panel* a = advancedPanel();
    if (!a) return;
    whileRefreshing(refreshing, [&] {
        WidgetComboBox* box = a->getComboBox(EffectsId::SUB_ENTRY);
        if (box) box->clearItems();
        ParticleEmitter* open = emitter();
        const vector<ParticleSubEmitter> none;
        const vector<ParticleSubEmitter>& subs = open ? open->getSubEmitters() : none;
        selectedSubEmitter = clampSelection(selectedSubEmitter, static_cast<int>(subs.size()));
        if (subs.empty()) {
            // With no sub-emitter to show, the fields take the same trigger, probability and
            // inheritance that addSubEmitter gives a new entry. Preset entry 1 stands for no known
            // preset; real ones start at entry 2.
            selectComboEntry(a, EffectsId::SUB_PRESET, 1);
            setBoxChecked(a, EffectsId::SUB_DEATH, true);
            setBoxChecked(a, EffectsId::SUB_COLLISION, false);
            setFieldValue(a, EffectsId::SUB_PROBABILITY, DEFAULT_PROBABILITY);
            setFieldValue(a, EffectsId::SUB_INHERITANCE, 0);
            return;
        }
        // oneShotPresetIds and oneShotPresetNames are parallel, so the position found among the
        // ids also picks the name.
        auto presetPosition = [this](int preset) {
            for (size_t i = 0; i < oneShotPresetIds.size(); ++i)
                if (oneShotPresetIds[i] == preset) return static_cast<int>(i);
            return -1;
        };
        for (size_t i = 0; i < subs.size(); ++i) {
            const int position = presetPosition(subs[i].preset);
            // A preset that is not among the one-shot ones still gets a line, which keeps combo
            // entries and list indices in step.
            const string name = position >= 0 ? oneShotPresetNames[position] : string("Unknown");
            char text[96];
            // snprintf cuts a long preset name so that the line fits the 96-byte buffer,
            // terminator included.
            std::snprintf(text, sizeof text, "%d: %s", static_cast<int>(i) + 1, name.c_str());
            if (box) box->addItem(text);
        }
        if (box) box->setSelectedIndex(selectedSubEmitter + 1);
        const ParticleSubEmitter& selected = subs[selectedSubEmitter];
        const int position = presetPosition(selected.preset);
        // Position 0 is entry 2, and an unknown preset shows entry 1. writeSelectedSubEmitter
        // reverses this by subtracting 2.
        selectComboEntry(a, EffectsId::SUB_PRESET, position >= 0 ? position + 2 : 1);
        setBoxChecked(a, EffectsId::SUB_DEATH, (selected.trigger & PSE_ON_DEATH) != 0);
        setBoxChecked(a, EffectsId::SUB_COLLISION, (selected.trigger & PSE_ON_COLLISION) != 0);
        setFieldValue(a, EffectsId::SUB_PROBABILITY, selected.probability);
        setFieldValue(a, EffectsId::SUB_INHERITANCE, selected.velocityInheritance);
    });
}

int CtrlEffects::writeSelectedSubEmitter(ParticleEmitter& open) {
    Panel* a = advancedPanel();
    vector<ParticleSubEmitter> copy = open.getSubEmitters();
    if (!a || selectedSubEmitter < 0 || static_cast<size_t>(selectedSubEmitter) >= copy.size()) return -1;
    const int entry = comboEntry(a, EffectsId::SUB_PRESET);
    // Entries 0 and 1 name no preset, so the edit is refused. A sub-emitter shown as "Unknown"
    // therefore takes no changes to its other fields until a listed preset is chosen.
    if (entry < 2 || static_cast<size_t>(entry - 2) >= oneShotPresetIds.size()) return -1;
    const bool onDeath = isBoxChecked(a, EffectsId::SUB_DEATH);
    const bool onCollision = isBoxChecked(a, EffectsId::SUB_COLLISION);
    // A sub-emitter without a trigger is not stored, so each write from here carries at least one
    // of the two flags.
    if (!onDeath && !onCollision) {
        setBoxChecked(a, EffectsId::SUB_DEATH, true);
        return -1;
    }
    ParticleSubEmitter& edited = copy[selectedSubEmitter];
    edited.preset = oneShotPresetIds[entry - 2];
    edited.trigger = (onDeath ? PSE_ON_DEATH : 0) | (onCollision ? PSE_ON_COLLISION : 0);
    edited.probability = fieldValue(a, EffectsId::SUB_PROBABILITY, DEFAULT_PROBABILITY);
    edited.velocityInheritance = fieldValue(a, EffectsId::SUB_INHERITANCE, 0);
    // Unlike the burst edits, no index is followed here: the selection relies on sub-emitters
    // keeping their order.
    if (!open.setSubEmitters(copy)) return -1;
    rebuildSubEmitterList();
    return 1;
}

int CtrlEffects::addSubEmitter(ParticleEmitter& open) {
    vector<ParticleSubEmitter> copy = open.getSubEmitters();
    // A new entry starts with the first one-shot preset, so without any preset there is nothing to
    // add. The ninth sub-emitter is refused too.
    if (oneShotPresetIds.empty() || copy.size() >= SUB_EMITTER_LIMIT) return -1;
    ParticleSubEmitter added;
    added.preset = oneShotPresetIds.front();
    added.trigger = PSE_ON_DEATH;
    added.probability = DEFAULT_PROBABILITY;
    added.velocityInheritance = 0;
    copy.push_back(added);
    if (!open.setSubEmitters(copy)) return -1;
    selectedSubEmitter = static_cast<int>(copy.size()) - 1;
    rebuildSubEmitterList();
    return 1;
}

int CtrlEffects::deleteSubEmitter(ParticleEmitter& open) {
    vector<ParticleSubEmitter> copy = open.getSubEmitters();
    if (selectedSubEmitter < 0 || static_cast<size_t>(selectedSubEmitter) >= copy.size()) return -1;
    copy.erase(copy.begin() + selectedSubEmitter);
    if (!open.setSubEmitters(copy)) return -1;
    selectedSubEmitter = clampSelection(selectedSubEmitter, static_cast<int>(copy.size()));
    rebuildSubEmitterList();
    return 1;
}
