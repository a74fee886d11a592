// The Scenes tab's widget actions and the enabled states that follow the document after each.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cmath>

#include "scenes/ctrl_scenes.h"
#include "shell/editor_note.h"
#include "shell/global_status.h"
#include "tabs/hex_color.h"

using namespace Kestrova;

namespace {

// Touches the widget only when its state really has to change, and ignores an id the panel does
// not have. Callers can therefore repeat it after each action.
void setEnabled(Panel& panel, int id, bool enabled) {
    Widget* widget = panel.getWidgetByID(id);
    if (!widget) return;
    const bool disabled = widget->getState() == WS_DEACTIVATED;
    if (enabled && disabled) widget->enable();
    if (!enabled && !disabled) widget->disable();
}

}  // namespace

int CtrlScenes::updateControls() {
    // The base class goes first, because it may enable Save again. The line below then takes it
    // back when there is no text, or when the last edit was refused while an older scene is still
    // loaded.
    const int result = CtrlBase::updateControls();
    const bool document = sceneText && sceneTextLength > 0;
    if (!document || (textRefused && loadedScene())) setEnabled(*panel, ID_SAVE, false);
    return result;
}

// Keeps the flag and the checkbox in step when code, not the user, switches the preview.
void CtrlScenes::setRenderEnabled(bool on) {
    renderEnabled = on;
    if (WidgetCheckBox* render = panel->getCheckBox(ID_RENDER)) render->setChecked(on);
}

// Returns the selected layer's number, counted from 1, or 0 when there is no scene, no selection
// or no real layer. A number within the layer count is not enough, as its type can still be
// SLT_NONE. A result above 0 thus also proves that a scene is loaded.
int CtrlScenes::validSelectedLayer() const {
    Scene* scene = loadedScene();
    WidgetList* layers = panel->getList(ID_LAYERS);
    if (!scene || !layers) return 0;
    const int layer = layers->getSelectedIndex();
    if (layer < 1 || layer > scene->getLayerCount(SLT_NONE) || scene->getLayerType(layer) == SLT_NONE) return 0;
    return layer;
}

void CtrlScenes::showLayerRenderBit(int layer) {
    Scene* scene = loadedScene();
    if (WidgetCheckBox* show = panel->getCheckBox(ID_SHOW_LAYER))
        show->setChecked(scene && (scene->getLayerFeatures(layer) & SLF_RENDER) != 0);
}

// Makes the three checkboxes act as one choice: the given one is ticked and the other two cleared,
// so clicking the ticked box again leaves it ticked.
void CtrlScenes::setBackground(int checkedId) {
    for (int id : {ID_BG_CHECKER, ID_BG_WHITE, ID_BG_BLACK})
        if (WidgetCheckBox* box = panel->getCheckBox(id)) box->setChecked(id == checkedId);
}

// Brings the widgets in line with a newly selected layer. The number comes straight from the
// list's action and may be out of range, so it is tested before use. The info and the text
// position are updated even without a scene.
void CtrlScenes::applyLayerSelection(int layer) {
    Scene* scene = loadedScene();
    if (scene) {
        const bool valid = layer >= 1 && layer <= scene->getLayerCount(SLT_NONE) && scene->getLayerType(layer) != SLT_NONE;
        if (valid) {
            showLayerRenderBit(layer);
        } else if (WidgetCheckBox* show = panel->getCheckBox(ID_SHOW_LAYER)) {
            show->setChecked(false);
        }
        setEnabled(*panel, ID_REMOVE_LAYER, valid);
        setEnabled(*panel, ID_SHOW_LAYER, valid);
    }
    updateLayerInfo(scene);
    scrollTextToLayer(layer);
}

void CtrlScenes::onViewportFields() {
    WidgetCheckBox* custom = panel->getCheckBox(ID_SET_VIEWPORT);
    const bool checked = custom && custom->isChecked();
    int width = 0, height = 0;
    readViewportFields(&width, &height);
    // Leaving a field unchanged also ends up here, and must neither mark the map as modified nor
    // apply the viewport again.
    if (checked == viewportCustom && width == viewportWidth && height == viewportHeight) return;
    viewportCustom = checked;
    viewportWidth = width;
    viewportHeight = height;
    // Takes no arguments, so the members have to hold the new values before this call.
    applyViewport();
    // Unticked, the map keeps the viewport it came with.
    mapViewport.w = checked ? viewportWidth : loadedMapViewport.w;
    mapViewport.h = checked ? viewportHeight : loadedMapViewport.h;
    sceneChanged = true;
    setModified(true);
}

void CtrlScenes::onLightingIntensity() {
    Scene* scene = loadedScene();
    WidgetNumberEdit* field = panel->getNumberEdit(ID_LIGHTING_INTENSITY);
    if (!scene || !field) return;
    const float wanted = field->getValue();
    const float current = scene->getLightingAmbientIntensity();
    // An equal value ends here, so confirming the field without an edit does not mark the map as
    // modified.
    if (!std::isnan(wanted) && !std::isnan(current) && wanted == current) return;
    scene->setLightingAmbientIntensity(wanted);
    sceneChanged = true;
    setModified(true);
}

void CtrlScenes::onAmbientColour() {
    Scene* scene = loadedScene();
    WidgetTextEdit* field = panel->getTextEdit(ID_AMBIENT);
    if (!scene || !field) return;
    Kestrova::string text;
    field->getText(text);
    uint8_t r = 0, g = 0, b = 0;
    // Text that is not a colour, such as a half-typed one, leaves the scene as it was.
    if (!parseHexColor(text, r, g, b)) return;
    // Packs the colour as RGBA with full opacity: #FFD740 becomes 0xFFD740FF. The casts to
    // unsigned keep a red of 0x80 or more from being shifted into a sign bit.
    const unsigned packed = unsigned(r) << 24 | unsigned(g) << 16 | unsigned(b) << 8 | 0xFFu;
    if (packed == scene->getLightingAmbient()) return;
    scene->setLightingAmbient(packed);
    sceneChanged = true;
    setModified(true);
}

void CtrlScenes::onSceneSwitch(int widgetId, int value) {
    Scene* scene = loadedScene();
    if (!scene) return;
    const bool on = value != 0;
    // The old state is read before the setter runs, since only a real change may mark the map as
    // modified.
    const bool before = widgetId == ID_LIGHTING_PREVIEW ? scene->isLightingEnabled() : scene->isEffectsEnabled();
    if (widgetId == ID_LIGHTING_PREVIEW)
        scene->setLightingEnabled(on);
    else
        scene->setEffectsEnabled(on);
    if (before != on) {
        sceneChanged = true;
        setModified(true);
    }
}

// Entry point for the tab's widgets. The base class handles the action first, then the switch,
// then onContentsAction, and last the enabled states are worked out from the result. Cases
// therefore leave with break, not return, or the later stages would be skipped.
int CtrlScenes::onAction(int widgetId, int value) {
    // A -1 from the base class ends the action only if the panel also lacks the item list or its
    // slider.
    if (CtrlBase::onAction(widgetId, value) == -1 && (!panel->getList(ID_LIST) || !panel->getSlider(ID_LIST_SLIDER)))
        return -1;
    Scene* scene = loadedScene();
    switch (widgetId) {
    case ID_BG_CHECKER:
    case ID_BG_WHITE:
    case ID_BG_BLACK: setBackground(widgetId); break;
    case ID_RENDER:
        if (value != 0) {
            renderEnabled = true;
            // The text is parsed only when no scene is loaded yet. If that fails, the tick and the
            // flag are both taken back, so the tab does not claim a preview it lacks.
            if (!scene && sceneText && sceneTextLength > 0) {
                const Kestrova::string name = itemName();
                if (name.empty() || loadSceneFromText(name) != 0) {
                    setRenderEnabled(false);
                    if (!sceneRefusal.empty()) tellSceneRefused(true);
                }
            }
            // Asks for the scene again, because the pointer taken before the switch is still null
            // when the scene was loaded just above.
            if (loadedScene()) applyViewport();
        } else {
            // Only the flag is cleared here. The scene is not unloaded by this case, so ticking
            // the box again need not parse the text.
            renderEnabled = false;
        }
        break;
    case ID_SET_VIEWPORT:
    case ID_VIEWPORT_WIDTH:
    case ID_VIEWPORT_HEIGHT:
        if (renderEnabled && scene) onViewportFields();
        break;
    case ID_SHOW_LAYER:
        if (const int layer = scene ? validSelectedLayer() : 0) {
            scene->setLayerFeatures(layer, SLF_RENDER, value != 0);
            sceneChanged = true;
            setModified(true);
        }
        break;
    case ID_TEXT: {
        bool changed = false;
        string refusal;
        const int reloaded = reloadFromText(&changed, refusal);
        // Remembers that the edited text and the loaded scene no longer agree; updateControls
        // reads this to keep Save disabled until a reload succeeds.
        textRefused = reloaded == -1 && loadedScene();
        if (reloaded == -1)
            showNote("TileMap",
                     "XML was modified but could not be reloaded as a Scene." +
                         (refusal.empty() ? string() : "\n\n" + refusal),
                     MB_TYPE_WARNING, 2500);
        // Whether the text changed is reported apart from whether it loaded, so refused XML can
        // still mark the document as modified.
        if (changed) setModified(true);
        break;
    }
    case ID_IMPORT: chooseImport(); break;
    case ID_ADD_LAYER:
        if (scene) importLayer();
        break;
    case ID_EXPORT: exportItem(globalStatus->filePath); break;
    case ID_LAYERS: applyLayerSelection(value); break;
    case ID_LIGHTING_PREVIEW:
    case ID_EFFECTS_PREVIEW: onSceneSwitch(widgetId, value); break;
    case ID_LIGHTING_INTENSITY: onLightingIntensity(); break;
    case ID_AMBIENT: onAmbientColour(); break;
    case ID_CONTENTS_FILTER:
        // A value outside the known kinds keeps the previous filter.
        if (value >= KIND_ALL && value <= KIND_OCCLUDERS) contentFilter = value;
        updateLayerInfo(scene);
        break;
    default: break;
    }
    // Gets the same id and value again, so ID_RENDER, ID_LAYERS and the dialog's widgets have a
    // second handler there. It must precede the refresh below, which depends on the selection and
    // editor state it leaves.
    onContentsAction(widgetId, value);
    markPendingObjectEdit();
    refreshControls();
    updateControls();
    return 0;
}

void CtrlScenes::chooseImport() {
    // A value typed and not yet left counts among the changes an import may ask about.
    commitFieldInHand();
    // The answer is the number given with each entry, 4 or 8. Any other value, as from Cancel,
    // starts nothing.
    const int choice = showChoiceBox(
        "Scene Import", "Choose the action to perform.",
        {{4, "Import Scene", "Import a Scene from TMX, image, video, or Universal VTT.", "Import Scene"},
         {8, "Import TileSet/Template", "Import a TSX TileSet or TX Template file.", "Import TSX/TX"}},
        "Cancel");
    if (choice == 4)
        importNewScene();
    else if (choice == 8)
        importTileSet();
}

// Works out the enabled states afresh from the document, the scene and the selected layer, so it
// can follow any action. Later lines overrule earlier ones for the same widget, which makes their
// order matter.
void CtrlScenes::refreshControls() {
    const bool document = sceneText && sceneTextLength > 0;
    Scene* scene = loadedScene();
    if (!document) {
        for (int id : {ID_EXPORT, ID_TEXT, ID_RENDER, ID_LIGHTING_PREVIEW, ID_EFFECTS_PREVIEW})
            setEnabled(*panel, id, false);
    } else {
        setEnabled(*panel, ID_EXPORT, true);
        setEnabled(*panel, ID_TEXT, isTextDocument());
        // Only a TMX document can be previewed. For one, just the render box is enabled here; the
        // two other switches wait for the preview itself.
        if (getLowerExtension(itemName()) != "tmx") {
            for (int id : {ID_RENDER, ID_LIGHTING_PREVIEW, ID_EFFECTS_PREVIEW}) setEnabled(*panel, id, false);
        } else {
            setEnabled(*panel, ID_RENDER, true);
        }
    }
    setEnabled(*panel, ID_IMPORT, true);

    const bool preview = renderEnabled && scene;
    const int layer = validSelectedLayer();
    // The scene can be used without a null test, since a layer above 0 is returned only when one
    // is loaded.
    const bool objectLayer = layer > 0 && scene->getLayerType(layer) == SLT_OBJECT;
    if (scene) {
        setEnabled(*panel, ID_LAYERS, true);
        setEnabled(*panel, ID_ADD_LAYER, true);
        setEnabled(*panel, ID_CONTENTS_FILTER, objectLayer);
        setEnabled(*panel, ID_CONTENTS, objectLayer);
        setEnabled(*panel, ID_SHOW_LAYER, layer > 0);
    } else {
        for (int id : {ID_LAYERS, ID_ADD_LAYER, ID_CONTENTS_FILTER, ID_CONTENTS, ID_SHOW_LAYER})
            setEnabled(*panel, id, false);
    }
    // This can also close or leave the object editor when its layer or object is no longer
    // available.
    refreshContentsControls(preview, layer, objectLayer);
    // Runs last so that it has the final word on the lighting and effects switches: they need a
    // loaded scene and a ticked render box.
    for (int id : {ID_BG_CHECKER, ID_BG_WHITE, ID_BG_BLACK, ID_VIEWPORT_WIDTH, ID_VIEWPORT_HEIGHT, ID_SET_VIEWPORT,
                   ID_LIGHTING_PREVIEW, ID_LIGHTING_INTENSITY, ID_AMBIENT_ICON, ID_AMBIENT, ID_AMBIENT_SWATCH,
                   ID_EFFECTS_PREVIEW})
        setEnabled(*panel, id, preview);
}
