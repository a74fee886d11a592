// An edit of an existing object that the object editor holds and Update has not applied yet:
// told by comparing the dialog's values with those it was filled with, and applied wherever
// the tab would otherwise store, leave or refill over it.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>

#include "editors/effects_panel_fields.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_object_editor_fields.h"
#include "scenes/scene_object_editor_ids.h"

using namespace Kestrova;
using namespace SceneObjectEditId;

namespace {

// X and Y first: a drag replaces them alone.
constexpr int NUMBER_FIELDS[] = {X,         Y,    Z,      MOVEMENT, RANGE,    INTENSITY, ANGLE,
                                 DIRECTION, RATE, AMOUNT, RADIUS,   OFFSET_X, OFFSET_Y,  OFFSCREEN};
constexpr int TEXT_FIELDS[] = {COLOR, LIGHT_COLOR, SECONDARY};
constexpr int CHECK_BOXES[] = {VISIBLE, BLOCKS, PORTAL_CLOSED, OCCLUDES, SHADOWS, AUTOPLAY, FOLLOW};
constexpr int COMBO_BOXES[] = {MODE, TILE, COLLISION_OBJECT};

// Exact, so that a typed fraction the field took differs from the one it was filled with.
Kestrova::string exactText(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%a", double(value));
    return text;
}

}  // namespace

Kestrova::vector<Kestrova::string> CtrlScenes::objectEditorValues() const {
    Panel* dialog = getObjectEditPanel();
    Kestrova::vector<Kestrova::string> values;
    if (!dialog) return values;
    for (int id : NUMBER_FIELDS) values.push_back(exactText(fieldValue(dialog, id, 0)));
    for (int id : TEXT_FIELDS) values.push_back(dialogText(*dialog, id));
    for (int id : CHECK_BOXES) values.push_back(isBoxChecked(dialog, id) ? "1" : "0");
    for (int id : COMBO_BOXES) values.push_back(exactText(float(comboEntry(dialog, id))));
    return values;
}

SceneObject* CtrlScenes::editedObject() const {
    Scene* scene = editedObjectId > 0 ? loadedScene() : nullptr;
    SceneLayerObject* layer = scene ? scene->accessLayerObject(editedLayer) : nullptr;
    return layer ? layer->getObjectByID(editedObjectId) : nullptr;
}

bool CtrlScenes::hasPendingObjectEdit() const {
    return objectEditorOpen && addLayerId <= 0 && editedObjectId > 0 && objectEditorValues() != objectEditorFilled;
}

int CtrlScenes::applyPendingObjectEdit() {
    // An edit of an object removed since has nothing left to change.
    if (!hasPendingObjectEdit() || !editedObject()) return 0;
    return applyObjectEdit();
}

void CtrlScenes::markPendingObjectEdit() {
    const bool pending = hasPendingObjectEdit();
    if (pending) {
        // Marked again while the map is changed already: the tab's fields do not show the edit,
        // so a value typed back into them must not take the mark away with it.
        if (!isModified()) markedForPendingEdit = true;
        setModified(true);
    } else if (!pending && markedForPendingEdit) {
        markedForPendingEdit = false;
        if (isModified() && !sceneChanged && itemName() == currentName) setModified(false);
    }
}

void CtrlScenes::leaveObjectEditor() {
    applyPendingObjectEdit();
    closeObjectEditor();
}

void CtrlScenes::showDraggedPlace() {
    Panel* dialog = getObjectEditPanel();
    SceneObject* object = editedObject();
    if (!dialog || !object || objectEditorFilled.size() < 2) return;
    setFieldValue(dialog, X, object->getX());
    setFieldValue(dialog, Y, object->getY());
    const Kestrova::vector<Kestrova::string> shown = objectEditorValues();
    objectEditorFilled[0] = shown[0];
    objectEditorFilled[1] = shown[1];
}
