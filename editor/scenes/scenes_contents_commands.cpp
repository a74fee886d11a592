// The Scenes tab's commands that change the layers and objects of the previewed map: removing
// a layer or an object, starting to add a light or a particle effect in the object editor, the
// particle sources offered there, and the dialog's share of the tab's actions.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cmath>
#include <string>

#include "editors/gui_resource_lists.h"
#include "scenes/ctrl_scenes.h"
#include "editors/effects_panel_fields.h"
#include "scenes/scene_object_editor_fields.h"
#include "scenes/scene_object_editor_ids.h"
#include "shell/archive_refusal_reason.h"
#include "shell/file_choice.h"
#include "shell/global_status.h"
#include "shell/kdc_file_filter.h"
#include "shell/placement.h"

using namespace Kestrova;
using namespace SceneObjectEditId;

namespace {

constexpr const char* PARTICLE_BLOCK_TYPE = "ZOV_PARTICLE";

Main& kit() { return Main::instance(); }

// Title and subject form the question, for example Remove layer "Walls"? Closing the box any other
// way than with Yes counts as a refusal.
bool askYesNo(const char* title, const Kestrova::string& subject) {
    const Kestrova::string question = Kestrova::string(title) + " \"" + subject + "\"?";
    return kit().tool().messageBox(title, question, MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_QUESTION) == MB_BUTTON_YES;
}

void tell(const char* title, const Kestrova::string& text, eMsgBoxType type) {
    kit().tool().messageBox(title, text, MB_BUTTON_OK, type);
}

// Why an external archive was refused, and for one that is encrypted what to do instead: it is
// read without a key, as a game reads the effect a map places from it by its address.
Kestrova::string externalArchiveRefusal(int code) {
    if (code == EC_KEY_NEEDED)
        return "It is encrypted, and a map loads an effect of an external KDC without a key, whatever key this KDC "
               "has.\nKeep the effects in an external KDC that is not encrypted, or store them in this KDC and pick "
               "them under Current KDC.";
    return archiveRefusalReason(code);
}

// The list of a particle source: 1 presets, 2 the open archive, 3 an external archive.
int sourceListId(int source) {
    switch (source) {
    case 1: return SOURCE_PRESETS;
    case 2: return SOURCE_CURRENT;
    case 3: return SOURCE_EXTERNAL;
    // Zero stands for no list, so a caller must test it before asking the dialog for a widget.
    default: return 0;
    }
}

void fillList(WidgetList& list, const Kestrova::vector<Kestrova::string>& names) {
    list.clearItems();
    for (const Kestrova::string& name : names) list.addItem(name);
}

// The external list's caption: the file's name up to its first dot, a dot and its extension.
Kestrova::string archiveCaption(const Kestrova::string& path) {
    Tool& tool = kit().tool();
    Kestrova::string name, extension;
    tool.fileGetName(path, name);
    tool.fileGetExtension(path, extension);
    // Cutting at the first dot drops any further parts of the name: "fire.v2.kdc" is shown as
    // "fire.kdc". A name that begins with a dot becomes empty and gets the fixed caption below.
    const size_t dot = name.find('.');
    if (dot != Kestrova::string::npos) name.resize(dot);
    if (name.empty()) return "External KDC";
    return name + "." + extension;
}

}  // namespace

// Second stage of onAction, called with the same id and value after the tab's own switch. It
// serves the widgets of both the tab and the object dialog, so their ids must differ; two equal
// ones would not compile as case labels.
void CtrlScenes::onContentsAction(int widgetId, int value) {
    Scene* scene = loadedScene();
    Panel* dialog = getObjectEditPanel();
    switch (widgetId) {
    case ID_RENDER:
        if (value == 0) leaveObjectEditor();
        break;
    case ID_LAYERS:
        // A new item belongs to the layer on which adding began, so choosing another layer ends
        // it. An addLayerId above 0 marks that state; editing an existing object has it at zero or
        // below.
        if (addLayerId > 0 && addLayerId != value) closeObjectEditor();
        break;
    case ID_REMOVE_LAYER:
        if (scene) removeLayer();
        break;
    case ID_CONTENTS:
        // While an object is being edited the dialog follows the list: another object refills it,
        // and an empty selection leaves it. While adding, the selection has no effect on the
        // dialog.
        if (objectEditorOpen && addLayerId <= 0) {
            if (getSelectedContentObject())
                fillObjectEditor();
            else
                leaveObjectEditor();
        }
        break;
    case ID_ADD_CONTENT: {
        SceneObject* selected = scene ? getSelectedContentObject() : nullptr;
        const Kestrova::string objectClass = selected ? selected->getType() : Kestrova::string();
        // The filter decides what is added. When all kinds are shown, the selected object's class
        // decides instead, and with neither a light nor a particle effect selected nothing
        // happens.
        if (contentFilter == KIND_LIGHTS || (contentFilter == KIND_ALL && objectClass == "ZovLight"))
            beginAddLight();
        else if (contentFilter == KIND_EFFECTS || (contentFilter == KIND_ALL && objectClass == "ZovParticle"))
            beginAddParticleEffect();
        break;
    }
    case ID_REMOVE_CONTENT:
        if (scene) removeLayerObject();
        break;
    case ID_EDIT_CONTENT:
        if (getSelectedContentObject()) editSelectedObject();
        break;
    case UPDATE: applyObjectEdit(); break;
    case CLOSE: closeObjectEditor(); break;
    case MODE: updateLightAnimationFields(); break;
    case SOURCE_PRESETS:
    case SOURCE_CURRENT:
    case SOURCE_EXTERNAL:
        if (dialog) onParticleSourceSelected(widgetId, value);
        break;
    case SOURCE_BROWSE: openExternalParticleKdc(); break;
    default: break;
    }
}

// Enables the content buttons and ends editor sessions that have lost their basis. Called from
// refreshControls, so it runs after each action and has to leave a still valid session alone.
void CtrlScenes::refreshContentsControls(bool preview, int layer, bool objectLayer) {
    Scene* scene = loadedScene();
    SceneObject* selected = scene ? getSelectedContentObject() : nullptr;
    const Kestrova::string objectClass = selected ? selected->getType() : Kestrova::string();
    // Repeats the choice made for ID_ADD_CONTENT in onContentsAction, so the button is enabled
    // only where a click would start something. A new kind has to be added in both places.
    const bool addable = preview && objectLayer &&
                         (contentFilter == KIND_LIGHTS || contentFilter == KIND_EFFECTS ||
                          (contentFilter == KIND_ALL && (objectClass == "ZovLight" || objectClass == "ZovParticle")));
    setWidgetEnabled(panel, ID_ADD_CONTENT, addable);
    // Adding cannot go on once the preview is off, the layer holds no objects or the filter shows
    // another kind.
    if (!addable && addLayerId > 0) closeObjectEditor();
    setWidgetEnabled(panel, ID_REMOVE_LAYER, scene && layer > 0);
    setWidgetEnabled(panel, ID_REMOVE_CONTENT, selected != nullptr);
    const bool editable = preview && selected;
    setWidgetEnabled(panel, ID_EDIT_CONTENT, editable);
    // The other half of the rule: a dialog that edits an existing object goes when that object is
    // no longer selected or the preview ends.
    if ((!editable || !scene) && objectEditorOpen && addLayerId <= 0) leaveObjectEditor();
}

// Asks, removes the selected layer, and then rebuilds what was derived from the scene: the layer
// list, the object lists, the viewport and the XML. Returns -1 when nothing was removed, which
// includes a No.
int CtrlScenes::removeLayer() {
    Scene* scene = loadedScene();
    if (!scene) return -1;
    WidgetList* layers = panel->getList(ID_LAYERS);
    const int layer = layers ? layers->getSelectedIndex() : 0;
    if (layer < 1 || layer > scene->getLayerCount(SLT_NONE) || scene->getLayerType(layer) == SLT_NONE) return -1;
    Kestrova::string name;
    if (!scene->getLayerName(layer, name) || name.empty()) name = "Layer";
    if (!askYesNo("Remove layer", name)) return -1;
    if (!scene->closeLayer(layer)) {
        tell("Remove layer", "Layer could not be removed.", MB_TYPE_ERROR);
        return -1;
    }
    // Stored before the list is refilled, so that the selection can return to the same place.
    restoreLayerIndex = layer;
    sceneChanged = true;
    setModified(true);
    fillLayerList(scene, scene->getLayerCount(SLT_NONE));
    collectSceneObjects(scene);
    if (WidgetCheckBox* show = panel->getCheckBox(ID_SHOW_LAYER)) show->setChecked(false);
    applyViewport();
    // The layer is already gone at this point, so a failed refresh of the text is only a warning
    // and the removal still counts as done.
    if (serializeSceneToText() != 0)
        tell("Remove layer", "Layer was removed but XML preview could not be refreshed.", MB_TYPE_WARNING);
    return 0;
}

int CtrlScenes::removeLayerObject() {
    Scene* scene = loadedScene();
    SceneObject* object = scene ? getSelectedContentObject() : nullptr;
    WidgetList* layers = panel->getList(ID_LAYERS);
    // The object is removed through its layer, so a selected layer that does not give access to
    // objects ends the call below.
    SceneLayerObject* layer = scene && layers ? scene->accessLayerObject(layers->getSelectedIndex()) : nullptr;
    if (!object || !layer) return -1;
    Kestrova::string entry;
    // Read before the removal, because the question shows the entry as the list words it.
    if (WidgetList* contents = panel->getList(ID_CONTENTS)) contents->getSelectedText(&entry);
    if (!askYesNo("Remove object", entry)) return -1;
    if (!layer->closeObject(object->getID())) {
        tell("Remove object", "Object could not be removed.", MB_TYPE_ERROR);
        return -1;
    }
    sceneChanged = true;
    setModified(true);
    // Rebuilds the lists after the object has gone. The pointer taken above must not be used from
    // here on.
    collectSceneObjects(scene);
    if (serializeSceneToText() != 0)
        tell("Remove object", "Object was removed but XML preview could not be refreshed.", MB_TYPE_WARNING);
    return 0;
}

int CtrlScenes::beginAddLight() { return beginAdd(false); }

int CtrlScenes::beginAddParticleEffect() { return beginAdd(true); }

// Opens the object dialog for a new light or particle effect and fills in starting values. Nothing
// enters the scene here; that waits for the dialog's Update. It needs a ticked preview and a
// selected layer that holds objects.
int CtrlScenes::beginAdd(bool particle) {
    Scene* scene = loadedScene();
    Panel* dialog = getObjectEditPanel();
    WidgetList* layers = panel->getList(ID_LAYERS);
    const int layer = layers ? layers->getSelectedIndex() : 0;
    if (!renderEnabled || !scene || !dialog || !scene->accessLayerObject(layer)) return -1;
    // An earlier session is ended before the new state is set; the other way round, leaving it
    // could undo what the next two lines store.
    leaveObjectEditor();
    addLayerId = layer;
    objectEditorOpen = true;
    layoutObjectEditor(particle ? "ZovParticle" : "ZovLight", particle ? "Add particle effect" : "Add light");
    if (particle && fillParticleSources() != 0) return -1;

    SDL_Rect viewport{};
    float x = 0, y = 0;
    if (scene->getViewport(&viewport)) {
        // A new item starts in the middle of the visible part of the map. A viewport at 100,50 of
        // 800x600 gives the screen point 500,350, which is then turned into the layer's
        // coordinates.
        const int cx = viewport.x + viewport.w / 2, cy = viewport.y + viewport.h / 2;
        if (!scene->screenToWorld(cx, cy, &x, &y, layer)) {
            float lx = 0, ly = 0;
            scene->getLayerPosition(layer, &lx, &ly);
            // When the conversion fails, the offset inside the viewport plus the layer's position
            // is used: 400 and 300 in the same example, for a layer at 0,0. With no viewport at
            // all, the item starts at 0,0.
            x = float(cx - viewport.x) + lx;
            y = float(cy - viewport.y) + ly;
        }
    }
    Kestrova::string layerName;
    // A layer without a name is shown by its number, such as "Layer 3".
    if (!scene->getLayerName(layer, layerName) || layerName.empty())
        layerName = Kestrova::string("Layer ") + std::to_string(layer).c_str();
    setDialogLabel(*dialog, LAYER, layerName);
    setBoxChecked(dialog, VISIBLE, true);
    setFieldValue(dialog, X, x);
    setFieldValue(dialog, Y, y);
    setFieldValue(dialog, Z, 0);
    WidgetTextEdit* name = dialog->getTextEdit(ADD_NAME);
    if (particle) {
        showDialogColour(*dialog, COLOR, COLOR_SWATCH, "#00E5FFFF", 128);
        setBoxChecked(dialog, AUTOPLAY, true);
        setBoxChecked(dialog, FOLLOW, true);
        for (int id : {OFFSET_X, OFFSET_Y, OFFSCREEN}) setFieldValue(dialog, id, 0);
        if (name) name->setText("");
        // Name and remembered name both start empty, so updateParticleSource below may fill in the
        // selected effect's name.
        autoParticleName.clear();
        fillCollisionLayerCombos(*dialog, *scene, TILE, COLLISION_OBJECT);
        // Has to be set before the next call, which suggests a name and ties Update to a selected
        // row only while a particle effect is being added.
        addingParticle = true;
        updateParticleSource();
    } else {
        showDialogColour(*dialog, COLOR, COLOR_SWATCH, "#FFD740FF", 128);
        // Counts on from the lights already collected: with two of them the suggestion is "Light
        // 3". After removals the same name can come up again.
        if (name) name->setText(Kestrova::string("Light ") + std::to_string(lightObjects.size() + 1).c_str());
        setFieldValue(dialog, RANGE, 256);
        setFieldValue(dialog, INTENSITY, 1);
        showDialogColour(*dialog, LIGHT_COLOR, LIGHT_COLOR_SWATCH, "#FFFFFFFF", 255);
        setBoxChecked(dialog, SHADOWS, true);
        setFieldValue(dialog, ANGLE, 360);
        setFieldValue(dialog, DIRECTION, 0);
        if (WidgetComboBox* mode = dialog->getComboBox(MODE)) mode->setSelectedIndex(1);
        setFieldValue(dialog, RATE, 1);
        setFieldValue(dialog, AMOUNT, 0.25f);
        setFieldValue(dialog, RADIUS, 0);
        showDialogColour(*dialog, SECONDARY, SECONDARY_SWATCH, "#00000000", 0);
        // A light needs no source, so Update is available at once, unlike for a particle effect.
        setWidgetEnabled(dialog, UPDATE, true);
        // Follows the choice of mode above, as the animation fields depend on it.
        updateLightAnimationFields();
    }
    // Shown only after the fields are filled, so the previous item's values do not appear.
    dialog->baseWidget().show();
    kit().guiMgr().setPanelFocus(objectEditPanelId);
    return 0;
}

// Fills the three source lists and selects the first row of the first one that has any, in the
// order presets, current archive, external archive. Returns -1 if a list is missing from the
// dialog.
int CtrlScenes::fillParticleSources() {
    Panel* dialog = getObjectEditPanel();
    WidgetList* presets = dialog ? dialog->getList(SOURCE_PRESETS) : nullptr;
    WidgetList* current = dialog ? dialog->getList(SOURCE_CURRENT) : nullptr;
    WidgetList* external = dialog ? dialog->getList(SOURCE_EXTERNAL) : nullptr;
    if (!presets || !current || !external) return -1;

    presets->clearItems();
    ParticleMgr& particles = kit().particleMgr();
    for (int index = 0; index < particles.getPresetCount(); ++index) {
        const ParticlePresetDesc* preset = particles.getPresetDesc(index);
        // The blank preset and those without a name are left out. Rows therefore need not match
        // preset indexes, and an effect has to be found by its name.
        if (preset && preset->id != PEP_BLANK && preset->name && preset->name[0]) presets->addItem(preset->name);
    }
    fillList(*current, archiveBlockNames(globalStatus->archiveId, PARTICLE_BLOCK_TYPE));
    // With an archive chosen earlier, the list keeps its entries, so the user need not browse for
    // it again.
    if (externalParticleArchive.empty()) external->clearItems();

    particleSource = 0;
    for (WidgetList* list : {presets, current, external}) list->clearSelection();
    if (presets->getItemCount() > 0) {
        presets->setSelectedIndex(1);
        particleSource = 1;
    } else if (current->getItemCount() > 0) {
        current->setSelectedIndex(1);
        particleSource = 2;
    } else if (!externalParticleArchive.empty() && external->getItemCount() > 0) {
        external->setSelectedIndex(1);
        particleSource = 3;
    }
    // Relies on each list's scroll widget having the id right after the list's own.
    // onParticleSourceSelected counts on the same layout.
    for (int source = 1; source <= 3; ++source) resetSourceScroll(sourceListId(source), sourceListId(source) + 1);
    return 0;
}

// Lets the user pick another archive and lists its particle effects. Cancelling returns 0 and
// changes nothing, and a failed open keeps the previous archive and its list.
int CtrlScenes::openExternalParticleKdc() {
    Panel* dialog = getObjectEditPanel();
    if (!dialog) return -1;
    Kestrova::string path = externalParticleArchive;
    if (!chooseFileToOpen("Open particle effects KDC", KDC_FILE_FILTER, path)) return 0;

    ArchiveMgr& archives = kit().archiveMgr();
    // Opened read-only and just for listing: the names are collected and the archive is closed
    // again. Only its path is kept for later use.
    const int id = archives.load(path, AOM_READONLY);
    // An id without an archive behind it is given back here. The next test then fails for it as
    // well and reports the error.
    if (id > 0 && !archives.get(id)) archives.close(id);
    if (id <= 0 || !archives.get(id)) {
        tell("Add particle effect", "The external KDC could not be opened.\n" + externalArchiveRefusal(id), MB_TYPE_ERROR);
        return -1;
    }
    const Kestrova::vector<Kestrova::string> names = archiveBlockNames(id, PARTICLE_BLOCK_TYPE);
    archives.close(id);
    WidgetList* external = dialog->getList(SOURCE_EXTERNAL);
    if (external) fillList(*external, names);
    resetSourceScroll(SOURCE_EXTERNAL, SOURCE_EXTERNAL_SCROLL);
    // Kept even if the archive turns out to hold no effects, so the caption and the next file
    // dialog show what was picked.
    externalParticleArchive = path;
    setDialogLabel(*dialog, SOURCE_EXTERNAL_LABEL, archiveCaption(path));

    // The three lists share one selection, so the other two are cleared whether or not the new one
    // has rows.
    for (int id : {SOURCE_PRESETS, SOURCE_CURRENT})
        if (WidgetList* list = dialog->getList(id)) list->clearSelection();
    if (!external || external->getItemCount() == 0) {
        if (external) external->clearSelection();
        particleSource = 0;
        tell("Add particle effect", "The external KDC contains no particle effects.", MB_TYPE_INFO);
    } else {
        external->setSelectedIndex(1);
        particleSource = 3;
    }
    // Both outcomes end here: with a selected effect Update becomes available and a name is
    // suggested; without one, Update is disabled while adding.
    updateParticleSource();
    return 0;
}

// Keeps the three lists down to one selected row between them. The caller must have made sure that
// the dialog exists, as it is used here without a test.
void CtrlScenes::onParticleSourceSelected(int listId, int value) {
    Panel* dialog = getObjectEditPanel();
    const int source = listId == SOURCE_PRESETS ? 1 : listId == SOURCE_CURRENT ? 2 : 3;
    if (value < 1) {
        // A cleared selection counts only if it comes from the list in use. From another list it
        // must not undo the source just chosen.
        if (particleSource == source) particleSource = 0;
    } else {
        for (int other : {SOURCE_PRESETS, SOURCE_CURRENT, SOURCE_EXTERNAL})
            if (WidgetList* list = other != listId ? dialog->getList(other) : nullptr) list->clearSelection();
        particleSource = source;
    }
    followSourceScroll(listId, listId + 1);
    updateParticleSource();
}

// Follows the chosen source: sets whether Update can be used and, while adding, suggests the
// effect's name. Called after each change of source, and harmless to repeat.
void CtrlScenes::updateParticleSource() {
    Panel* dialog = getObjectEditPanel();
    if (!dialog) return;
    // Source 3 counts only with an archive path; without one no list is looked at and the row
    // stays 0.
    const bool external = particleSource == 3 && !externalParticleArchive.empty();
    const int listId = particleSource == 1 || particleSource == 2 || external ? sourceListId(particleSource) : 0;
    WidgetList* list = listId ? dialog->getList(listId) : nullptr;
    const int row = list ? list->getSelectedIndex() : 0;
    // Adding a particle effect needs a selected row. For an existing object Update stays available
    // without one.
    setWidgetEnabled(dialog, UPDATE, !addingParticle || row > 0);
    if (row <= 0 || !addingParticle) return;
    WidgetTextEdit* name = dialog->getTextEdit(ADD_NAME);
    Kestrova::string selected;
    list->getSelectedText(&selected);
    if (!name || selected.empty()) return;
    Kestrova::string shown;
    name->getText(shown);
    // A name is replaced only if it is empty or was suggested here. After "Fire" was filled in,
    // picking "Smoke" changes it to "Smoke", but a typed "Campfire" stays.
    if (shown.empty() || shown == autoParticleName) {
        name->setText(selected);
        autoParticleName = selected;
    }
}

// Moves the item being added to a point on the screen by writing its layer coordinates into the
// dialog's X and Y. The scene itself is not changed. False means the point was not used: nothing
// is being added, or the conversion failed.
bool CtrlScenes::placeNewItemAt(Scene& scene, float x, float y) {
    Panel* dialog = getObjectEditPanel();
    if (addLayerId <= 0 || !dialog) return false;
    // The layer may have gone since adding began, and an item for it could not be placed any more,
    // so the dialog is closed.
    if (!scene.accessLayerObject(addLayerId)) {
        closeObjectEditor();
        return false;
    }
    float wx = 0, wy = 0;
    if (!scene.screenToWorld(int(x), int(y), &wx, &wy, addLayerId)) return false;
    setFieldValue(dialog, X, wx);
    setFieldValue(dialog, Y, wy);
    return true;
}
