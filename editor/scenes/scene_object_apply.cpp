// The object editor's Add / Update button: the dialog's values as its fields show them (a
// number field left with more than it holds shows, and its note says, what it took), a new
// light or particle effect made when adding, the object's kit properties written in a fixed
// order, the object placed (and, when new, put into its layer), and the map's text rewritten
// from the scene. A refused property leaves the scene's change flag and the text as they were.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cmath>
#include <memory>
#include <string>

#include "scenes/ctrl_scenes.h"
#include "editors/effects_panel_fields.h"
#include "scenes/scene_object_editor_fields.h"
#include "scenes/scene_object_editor_ids.h"
#include "scenes/scene_object_kind.h"
#include "shell/global_status.h"
#include "tabs/hex_color.h"

using namespace Kestrova;
using namespace SceneObjectEditId;

namespace {

Main& kit() { return Main::instance(); }

// Writes properties one after another, remembering the first that the object refused.
class PropertyWriter {
public:
    // Keeps a reference to the object, so nothing may be written through the writer once that
    // object is gone.
    explicit PropertyWriter(SceneObject& target) : target(target) {}

    bool operator()(const Kestrova::string& name, const Kestrova::string& value) {
        return record(target.setProperty(name, value), name, value);
    }
    // Separate from operator() so that values with a setter of their own, such as the rotation and
    // the portal state, count in the same tally as plain properties.
    bool record(bool accepted, const Kestrova::string& name, const Kestrova::string& value) {
        // Only the first refusal is kept, for the message. Later writes still run, so a refusal
        // does not stop the sequence.
        if (!accepted && failedName.empty()) {
            failedName = name;
            failedValue = value;
        }
        return accepted;
    }
    // An empty failedName stands for success, so every value must be recorded under a name that is
    // not empty.
    bool allAccepted() const { return failedName.empty(); }

    Kestrova::string failedName;
    Kestrova::string failedValue;

private:
    SceneObject& target;
};

Kestrova::string floatText(float value) {
    Kestrova::string text;
    kit().tool().floatToStr(value, text, -1);
    return text;
}

Kestrova::string wholeText(float value) {
    Kestrova::string text;
    // Cuts toward zero: 2.9 gives "2" and -2.9 gives "-2". Infinity and NaN give "0", because
    // converting them to int is undefined.
    const float truncated = std::trunc(value);
    kit().tool().intToStrDec(std::isfinite(truncated) ? int(truncated) : 0, text);
    return text;
}

const char* boolText(bool value) { return value ? "true" : "false"; }

// The colour of a field as "#RRGGBBAA" in upper case; false when the text is no such colour.
bool readColour(Panel& dialog, int fieldId, Kestrova::string& out) {
    // Upper and lower case input end up in one spelling because the text is parsed and formatted
    // anew. `out` is left alone when parsing fails.
    uint8_t r = 0, g = 0, b = 0, a = 0;
    if (!parseHexColorRGBA(dialogText(dialog, fieldId), r, g, b, a)) return false;
    out = formatHexColorRGBA(r, g, b, a);
    return true;
}

// The reverse of animationRow in scene_object_editor_fill.cpp; the two must change together with
// the rows of the combo box. Row 1 gives "none", and so does 0, which the caller passes when the
// combo box is missing.
const char* animationText(int row) {
    switch (row) {
    case 2: return "pulse";
    case 3: return "flicker";
    case 4: return "candle";
    default: return "none";
    }
}

// Only lights and particle effects can be added, so the last text has no form for adding.
const char* notRefreshedText(int kind, bool adding) {
    if (kind == CtrlScenes::KIND_LIGHTS)
        return adding ? "The light was added but XML preview could not be refreshed."
                      : "The light was updated but XML preview could not be refreshed.";
    if (kind == CtrlScenes::KIND_EFFECTS)
        return adding ? "The particle was added but XML preview could not be refreshed."
                      : "The particle was updated but XML preview could not be refreshed.";
    return "The object was updated but XML preview could not be refreshed.";
}

// A new object is the dialog's until its layer takes it.
struct ObjectDeleter {
    void operator()(SceneObject* object) const { delete object; }
};
using NewObject = std::unique_ptr<SceneObject, ObjectDeleter>;

}  // namespace

// Checks everything that the dialog can get wrong before it touches an object, then writes the
// properties, and only when all were accepted sets position and visibility. Returns -1 when
// nothing was applied or a step was refused. A failed text refresh only warns and still returns 0,
// because the scene has already changed by then.
int CtrlScenes::applyObjectEdit() {
    Panel* dialog = getObjectEditPanel();
    Scene* scene = loadedScene();
    if (!dialog || !scene) return -1;
    // An addLayerId of 1 or more is the slot of the layer that receives a new object;
    // editSelectedObject sets it to 0, which means the edited object is updated.
    const bool adding = addLayerId >= 1;
    SceneObject* edited = adding ? nullptr : editedObject();
    SceneLayerObject* layer = adding ? scene->accessLayerObject(addLayerId) : nullptr;
    // Adding needs an object layer at that slot, updating needs the object itself; the other
    // pointer is null by design.
    if (adding ? !layer : !edited) return -1;

    const Kestrova::string objectClass = adding ? (addingParticle ? "ZovParticle" : "ZovLight") : edited->getType();
    const int kind = sceneObjectKind(objectClass);
    const bool light = kind == KIND_LIGHTS, particle = kind == KIND_EFFECTS;
    const Kestrova::string title =
        adding ? (particle ? "Add particle effect" : "Add light") : Kestrova::string(editTitle(kind));
    // Returns -1 so that a caller can show the box and leave in one statement.
    const auto refuse = [&](const Kestrova::string& text, eMsgBoxType type) {
        kit().tool().messageBox(title, text, MB_BUTTON_OK, type, 0, -1, -1);
        return -1;
    };

    // The colours and the particle source are read before any object is made or changed, so a
    // refusal here leaves the scene untouched.
    Kestrova::string shapeColour;
    if (!readColour(*dialog, COLOR, shapeColour))
        return refuse("Shape color must use #RRGGBBAA hexadecimal format.", MB_TYPE_WARNING);

    Kestrova::string entryName, sourceProperty, sourceValue;
    if (adding && particle) {
        // A particleSource other than 1, 2 or 3 gives list id 0 and so a null list, which ends in
        // the same refusal as an empty selection.
        const int listId = particleSource == 1 ? SOURCE_PRESETS : particleSource == 2 ? SOURCE_CURRENT
                                                                 : particleSource == 3 ? SOURCE_EXTERNAL : 0;
        WidgetList* list = listId ? dialog->getList(listId) : nullptr;
        // Rows count from 1, so an index below 1 means that nothing is selected.
        if (!list || list->getSelectedIndex() < 1 || list->getSelectedText(&entryName) < 0 || entryName.empty())
            return refuse("Select a particle preset or effect first.", MB_TYPE_WARNING);
        // A preset has a property of its own. The other two sources share "zovscn_particle", as a
        // bare entry name or, for an external archive, as an address.
        sourceProperty = particleSource == 1 ? "zovscn_particle_preset" : "zovscn_particle";
        sourceValue = entryName;
        if (particleSource == 3) {
            Kestrova::string relative;
            if (!makeRelativeKdcPath(globalStatus->filePath, externalParticleArchive, relative))
                return refuse("The external KDC must be on the same drive as the current KDC.", MB_TYPE_WARNING);
            sourceValue = "kdc://" + relative + "/" + entryName;
        }
    }

    Kestrova::string lightColour, secondaryColour;
    if (light) {
        if (!readColour(*dialog, LIGHT_COLOR, lightColour))
            return refuse("Light color must use #RRGGBBAA hexadecimal format.", MB_TYPE_WARNING);
        if (!readColour(*dialog, SECONDARY, secondaryColour))
            return refuse("Secondary color must use #RRGGBBAA hexadecimal format.", MB_TYPE_WARNING);
    }

    NewObject created;
    if (adding) {
        // The nothrow form turns a failed allocation into a null pointer, which the next line
        // reports in a box.
        created.reset(new (std::nothrow) SceneObject());
        if (!created) return refuse("The object could not be allocated.", MB_TYPE_ERROR);
        Kestrova::string name = dialogText(*dialog, ADD_NAME);
        // An effect left without a name takes that of the chosen entry, which was checked above
        // not to be empty.
        if (name.empty()) name = particle ? entryName : Kestrova::string("Light");
        SceneShapeData point;
        point.kind = SST_POINT;
        // Stops at the first setter that fails; returning then destroys the half-configured object
        // through `created`.
        if (!created->setName(name) || !created->setType(objectClass) || !created->setShape(point))
            return refuse("The object could not be configured.", MB_TYPE_ERROR);
    }
    // From here both modes share one path. When adding, this refers into `created`, so it must not
    // be used after a reset.
    SceneObject& object = adding ? *created : *edited;

    PropertyWriter write(object);
    write("zovscn_shape_color", shapeColour);
    // The source is written only when adding; an update leaves the effect's existing source alone.
    if (adding && particle) write(sourceProperty, sourceValue);
    if (light) {
        const float direction = fieldValue(dialog, DIRECTION, 0);
        // The direction lives in the object's rotation and not in a property, and fillLight reads
        // it back from there.
        write.record(object.setRotationDeg(direction), "rotation", floatText(direction));
        write("zovscn_light_range_px", floatText(fieldValue(dialog, RANGE, 0)));
        write("zovscn_light_intensity", floatText(fieldValue(dialog, INTENSITY, 0)));
        write("zovscn_light_color", lightColour);
        write("zovscn_light_shadows", boolText(isBoxChecked(dialog, SHADOWS)));
        write("zovscn_light_angle_deg", floatText(fieldValue(dialog, ANGLE, 0)));
        WidgetComboBox* mode = dialog->getComboBox(MODE);
        write("zovscn_light_animation", animationText(mode ? mode->getSelectedIndex() : 0));
        write("zovscn_light_animation_rate", floatText(fieldValue(dialog, RATE, 0)));
        write("zovscn_light_animation_amount", floatText(fieldValue(dialog, AMOUNT, 0)));
        write("zovscn_light_animation_radius_amount", floatText(fieldValue(dialog, RADIUS, 0)));
        write("zovscn_light_secondary_color", secondaryColour);
    } else {
        // Lights have no Z field to write; every other kind stores it as a whole number.
        write("zovscn_z", wholeText(fieldValue(dialog, Z, 0)));
    }
    if (particle) {
        write("zovscn_particle_follow", boolText(isBoxChecked(dialog, FOLLOW)));
        write("zovscn_particle_offset_x", floatText(fieldValue(dialog, OFFSET_X, 0)));
        write("zovscn_particle_offset_y", floatText(fieldValue(dialog, OFFSET_Y, 0)));
        write("zovscn_particle_offscreen_update_rate", wholeText(fieldValue(dialog, OFFSCREEN, 0)));
        write("zovscn_particle_collision_tile_layer", selectedLayerName(*dialog, TILE));
        write("zovscn_particle_collision_object_layer", selectedLayerName(*dialog, COLLISION_OBJECT));
        write("zovscn_particle_autoplay", boolText(isBoxChecked(dialog, AUTOPLAY)));
    }
    if (!light && !particle) {
        write("zovscn_blocks_particles", boolText(isBoxChecked(dialog, BLOCKS)));
        if (kind == KIND_PORTALS) {
            // The portal state goes through its own setter, so its result is handed to record
            // under the property's name for the message.
            const bool closed = isBoxChecked(dialog, PORTAL_CLOSED);
            write.record(object.setPortalClosed(closed), "zovscn_portal_closed", boolText(closed));
        }
        if (kind == KIND_PORTALS || kind == KIND_OCCLUDERS) {
            write("zovscn_occludes_light", boolText(isBoxChecked(dialog, OCCLUDES)));
            write("zovscn_movement_cost", wholeText(fieldValue(dialog, MOVEMENT, 0)));
        }
    }

    // Tested before the position and visibility are set and before the layer takes a new object,
    // so a refused property leaves those steps undone.
    if (!write.allAccepted()) {
        const Kestrova::string text = "The object property '" + write.failedName + "' could not be updated with value '" +
                                      write.failedValue + "'.";
        // Destroys a new object that no layer has taken; when updating, `created` is already empty
        // and this does nothing.
        created.reset();
        refuse(text, MB_TYPE_ERROR);
        if (!adding) {
            // The dialog shows the object as it is again; nothing of the edit waits any more.
            objectEditorFilled = objectEditorValues();
            fillObjectEditor();
        }
        return -1;
    }

    // The emitter is moved here as well, to the object's position plus the offset: X 100 with an
    // offset of 8 puts it at 108, which is where particleAnchor then finds it.
    const float x = fieldValue(dialog, X, 0), y = fieldValue(dialog, Y, 0);
    object.setPosition(x, y, false);
    object.setVisible(isBoxChecked(dialog, VISIBLE));
    if (particle)
        if (ParticleEmitter* emitter = object.getParticleEmitter())
            emitter->setPosition(x + fieldValue(dialog, OFFSET_X, 0), y + fieldValue(dialog, OFFSET_Y, 0));
    if (adding) {
        // A result of 0 or less means the layer did not take the object, so `created` still owns
        // it and deletes it on return.
        if (layer->addObject(created.get()) <= 0)
            return refuse("The object could not be added to the Scene.", MB_TYPE_ERROR);
        // Ownership passes to the layer only now. Without the release the object would be deleted
        // at the end of this method while the layer still holds it.
        created.release();
    }

    // Marked before the text is rewritten, so the change counts as unsaved even when that rewrite
    // fails.
    sceneChanged = true;
    setModified(true);
    if (serializeSceneToText() != 0) kit().tool().messageBox(title, notRefreshedText(kind, adding), MB_BUTTON_OK, MB_TYPE_WARNING, 0, -1, -1);
    if (!adding) {
        // The snapshot is renewed before the refill because fillObjectEditor first applies a
        // pending edit when the selection has moved to another object.
        objectEditorFilled = objectEditorValues();
        fillObjectEditor();
        return 0;
    }
    // Runs before the next light name is proposed, as that name counts lightObjects.
    collectSceneObjects(scene);
    WidgetTextEdit* name = dialog->getTextEdit(ADD_NAME);
    if (particle) {
        autoParticleName.clear();
        if (name) name->setText("");
        updateParticleSource();
    } else if (name) {
        // The dialog is not closed here, so its name field is readied for another add: with three
        // lights listed it proposes "Light 4".
        name->setText(Kestrova::string("Light ") + std::to_string(lightObjects.size() + 1).c_str());
    }
    return 0;
}
