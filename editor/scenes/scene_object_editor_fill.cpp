// Opening the Scenes tab's object editor for the object selected in the layer contents list,
// filling it from that object, and the light animation fields that follow the chosen mode.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>

#include <string>

#include "scenes/ctrl_scenes.h"
#include "editors/effects_panel_fields.h"
#include "scenes/scene_object_editor_fields.h"
#include "scenes/scene_object_editor_ids.h"
#include "scenes/scene_object_kind.h"

using namespace Kestrova;
using namespace SceneObjectEditId;

namespace {

// What the Name line shows for an object: its name, an unnamed effect's resource or preset,
// else "Effect " and the id for an effect and "#" and the id for anything else.
Kestrova::string displayName(const SceneObject& object, int kind) {
    if (!object.getName().empty()) return object.getName();
    if (kind == CtrlScenes::KIND_EFFECTS) {
        // The first of the two properties that holds text wins, so a resource is shown ahead of a
        // preset.
        for (const char* property : {"zovscn_particle", "zovscn_particle_preset"}) {
            const Kestrova::string value = object.getPropertyString(property, "");
            if (!value.empty()) return value;
        }
    }
    return Kestrova::string(kind == CtrlScenes::KIND_EFFECTS ? "Effect " : "#") + std::to_string(object.getID()).c_str();
}

// The reverse of animationText in scene_object_apply.cpp. A mode it does not know is shown as row
// 1, like "none".
int animationRow(const Kestrova::string& mode) {
    if (mode == "pulse") return 2;
    if (mode == "flicker") return 3;
    if (mode == "candle") return 4;
    return 1;
}

// Missing properties appear with the defaults given here, such as a range of 256 and an angle of
// 360. Update writes every light field, so these defaults then become stored properties.
void fillLight(Panel& dialog, const SceneObject& light) {
    setFieldValue(&dialog, RANGE, light.getPropertyFloat("zovscn_light_range_px", 256));
    setFieldValue(&dialog, INTENSITY, light.getPropertyFloat("zovscn_light_intensity", 1));
    // The fallbacks match the default colours: 255 for the white light colour, 0 for the black
    // secondary one.
    showDialogColour(dialog, LIGHT_COLOR, LIGHT_COLOR_SWATCH, light.getPropertyString("zovscn_light_color", "#FFFFFFFF"),
                     255);
    showDialogColour(dialog, SECONDARY, SECONDARY_SWATCH,
                     light.getPropertyString("zovscn_light_secondary_color", "#00000000"), 0);
    setBoxChecked(&dialog, SHADOWS, light.getPropertyBool("zovscn_light_shadows", true));
    setFieldValue(&dialog, ANGLE, light.getPropertyFloat("zovscn_light_angle_deg", 360));
    setFieldValue(&dialog, DIRECTION, light.getRotationDeg());
    if (WidgetComboBox* mode = dialog.getComboBox(MODE))
        mode->setSelectedIndex(animationRow(light.getPropertyString("zovscn_light_animation", "none")));
    setFieldValue(&dialog, RATE, light.getPropertyFloat("zovscn_light_animation_rate", 1));
    setFieldValue(&dialog, AMOUNT, light.getPropertyFloat("zovscn_light_animation_amount", 0.25f));
    setFieldValue(&dialog, RADIUS, light.getPropertyFloat("zovscn_light_animation_radius_amount", 0));
}

void fillParticle(Panel& dialog, Scene& scene, const SceneObject& effect) {
    setBoxChecked(&dialog, AUTOPLAY, effect.getPropertyBool("zovscn_particle_autoplay", true));
    setBoxChecked(&dialog, FOLLOW, effect.getPropertyBool("zovscn_particle_follow", true));
    setFieldValue(&dialog, OFFSET_X, effect.getPropertyFloat("zovscn_particle_offset_x", 0));
    setFieldValue(&dialog, OFFSET_Y, effect.getPropertyFloat("zovscn_particle_offset_y", 0));
    setFieldValue(&dialog, OFFSCREEN, float(effect.getPropertyInt("zovscn_particle_offscreen_update_rate", 0)));
    // The rows must be rebuilt before a name is selected. Clearing them also drops a row that
    // selectComboText appended for an earlier object.
    fillCollisionLayerCombos(dialog, scene, TILE, COLLISION_OBJECT);
    selectComboText(dialog, TILE, effect.getPropertyString("zovscn_particle_collision_tile_layer", ""));
    selectComboText(dialog, COLLISION_OBJECT, effect.getPropertyString("zovscn_particle_collision_object_layer", ""));
}

// Portals, occluders and plain objects: the roles their kind has are shown and enabled, the
// others cleared and disabled.
void fillRoles(Panel& dialog, const SceneObject& object, int kind) {
    const bool portal = kind == CtrlScenes::KIND_PORTALS;
    const bool blocker = portal || kind == CtrlScenes::KIND_OCCLUDERS;
    setBoxChecked(&dialog, BLOCKS, object.getPropertyBool("zovscn_blocks_particles", false));
    setWidgetEnabled(&dialog, BLOCKS, true);
    // The test of the kind comes first, so an object that is no portal shows an empty box whatever
    // its properties say. A portal without the property counts as closed.
    setBoxChecked(&dialog, PORTAL_CLOSED, portal && object.getPropertyBool("zovscn_portal_closed", true));
    setWidgetEnabled(&dialog, PORTAL_CLOSED, portal);
    setBoxChecked(&dialog, OCCLUDES, blocker && object.getPropertyBool("zovscn_occludes_light", false));
    setWidgetEnabled(&dialog, OCCLUDES, blocker);
    // Kinds that block nothing show 0 and are disabled, so a value from the previous object does
    // not linger in the field.
    setFieldValue(&dialog, MOVEMENT, blocker ? float(object.getPropertyInt("zovscn_movement_cost", 0)) : 0.0f);
    for (int id : {MOVEMENT_LABEL, MOVEMENT}) setWidgetEnabled(&dialog, id, blocker);
}

}  // namespace

SceneObject* CtrlScenes::getSelectedContentObject() const {
    WidgetList* contents = panel->getList(ID_CONTENTS);
    const int row = contents ? contents->getSelectedIndex() : 0;
    // Rows count from 1 and the vector from 0, so row 3 is contentObjects[2]. The vector must keep
    // the order of the list; a row past its end gives null.
    return row >= 1 && size_t(row) <= contentObjects.size() ? contentObjects[size_t(row) - 1] : nullptr;
}

// Switches the dialog from adding to editing and shows it only when the fill succeeded. Returns -1
// without a loaded scene, a dialog or a selected object.
int CtrlScenes::editSelectedObject() {
    Panel* dialog = getObjectEditPanel();
    if (!loadedScene() || !dialog || !getSelectedContentObject()) return -1;
    if (addingParticle) closeObjectEditor();
    // Zero is what makes applyObjectEdit and updateLightAnimationFields work on the existing
    // object instead of a new one.
    addLayerId = 0;
    // Set before the fill, because updateLightAnimationFields does nothing while the editor counts
    // as closed.
    objectEditorOpen = true;
    fillObjectEditor();
    setWidgetEnabled(dialog, UPDATE, true);
    // fillObjectEditor has no return value; it closes the editor when it cannot fill it, for
    // example when the selected layer is no object layer, and this flag tells.
    if (!objectEditorOpen) return -1;
    dialog->baseWidget().show();
    Main::instance().guiMgr().setPanelFocus(objectEditPanelId);
    return 0;
}

void CtrlScenes::fillObjectEditor() {
    // What was typed for another object reaches that object before the dialog shows the next.
    if (getSelectedContentObject() != editedObject()) applyPendingObjectEdit();
    // Scene, object and slot are fetched only after the pending edit was applied, since applying
    // it can change the scene and refill the dialog.
    Panel* dialog = getObjectEditPanel();
    Scene* scene = loadedScene();
    SceneObject* object = getSelectedContentObject();
    WidgetList* layers = panel->getList(ID_LAYERS);
    const int slot = layers ? layers->getSelectedIndex() : 0;
    if (!dialog || !scene || !object || !scene->accessLayerObject(slot)) {
        closeObjectEditor();
        return;
    }
    const int kind = sceneObjectKind(object->getType());
    // The layout for the object's class comes first, then the values go into its fields.
    layoutObjectEditor(object->getType(), editTitle(kind));
    setDialogLabel(*dialog, NAME, displayName(*object, kind));
    Kestrova::string layerName;
    if (!scene->getLayerName(slot, layerName) || layerName.empty())
        layerName = Kestrova::string("Layer ") + std::to_string(slot).c_str();
    setDialogLabel(*dialog, LAYER, layerName);
    setBoxChecked(dialog, VISIBLE, object->isVisible());
    setFieldValue(dialog, X, object->getX());
    setFieldValue(dialog, Y, object->getY());
    showDialogColour(*dialog, COLOR, COLOR_SWATCH, object->getPropertyString("zovscn_shape_color", defaultShapeColour(kind)),
                     128);
    setFieldValue(dialog, Z, float(object->getPropertyInt("zovscn_z", 0)));
    if (kind == KIND_LIGHTS) {
        fillLight(*dialog, *object);
        // Must follow fillLight, which selects the animation mode that this reads.
        updateLightAnimationFields();
    } else if (kind == KIND_EFFECTS) {
        fillParticle(*dialog, *scene, *object);
    } else {
        fillRoles(*dialog, *object, kind);
    }
    // Recorded only now, after any pending edit went to the previous object; the comparison at the
    // top relies on these still naming that one.
    editedObjectId = object->getID();
    editedLayer = slot;
    // Taken after every field is filled, so that it holds the dialog's untouched state and later
    // typing can be told from it.
    objectEditorFilled = objectEditorValues();
}

void CtrlScenes::updateLightAnimationFields() {
    Panel* dialog = getObjectEditPanel();
    bool light = false;
    // While adding there is no object to ask, so the kind comes from addingParticle; otherwise the
    // class of the selected object decides.
    if (addLayerId > 0) {
        light = !addingParticle;
    } else if (SceneObject* selected = getSelectedContentObject()) {
        light = selected->getType() == "ZovLight";
    }
    if (!objectEditorOpen || !dialog || !light) return;
    WidgetComboBox* mode = dialog->getComboBox(MODE);
    // Row 1 is "none" and 0 means no selection, so only rows from 2 on animate the light.
    const bool animated = mode && mode->getSelectedIndex() > 1;
    // Relies on the ids from RATE_LABEL to SECONDARY_SWATCH being consecutive; an id inserted
    // between them would be switched along with the animation fields.
    for (int id = RATE_LABEL; id <= SECONDARY_SWATCH; ++id) setWidgetEnabled(dialog, id, animated);
}
