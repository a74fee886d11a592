// The object editor's field access by widget id.
#include "scenes/scene_object_editor_fields.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Scene.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include "shell/placement.h"
#include "tabs/hex_color.h"

using namespace Kestrova;

void setDialogLabel(Panel& dialog, int id, const string& text) {
    if (WidgetLabel* label = dialog.getLabel(id)) label->setText(text, Placement::centre(0), Placement::centre(0));
}

string dialogText(Panel& dialog, int id) {
    string text;
    if (WidgetTextEdit* edit = dialog.getTextEdit(id)) edit->getText(text);
    return text;
}

void showDialogColour(Panel& dialog, int fieldId, int swatchId, const string& text, uint8_t fallback) {
    if (WidgetTextEdit* field = dialog.getTextEdit(fieldId)) field->setText(text);
    // Components read before a pair that is not hexadecimal keep their values.
    uint8_t r = fallback, g = fallback, b = fallback, a = 0;
    // The result is ignored on purpose, since the fallback covers what could not be read. Alpha is
    // parsed but not painted on the swatch.
    parseHexColorRGBA(text, r, g, b, a);
    if (Widget* swatch = dialog.getWidgetByID(swatchId)) swatch->setBackgroundColor(r, g, b, -1);
}

void fillCollisionLayerCombos(Panel& dialog, Scene& scene, int tileComboId, int objectComboId) {
    WidgetComboBox* tiles = dialog.getComboBox(tileComboId);
    WidgetComboBox* objects = dialog.getComboBox(objectComboId);
    for (WidgetComboBox* combo : {tiles, objects}) {
        // Either combo box may be missing; the other is still filled.
        if (!combo) continue;
        combo->clearItems();
        combo->addItem("None");
    }
    const int count = scene.getLayerCount(SLT_NONE);
    for (int slot = 1; slot <= count; ++slot) {
        string name;
        // Slots count from 1. A layer without a name is skipped because effects refer to their
        // collision layers by name.
        if (!scene.getLayerName(slot, name) || name.empty()) continue;
        if (tiles && scene.getLayerType(slot) == SLT_TILE) tiles->addItem(name);
        if (objects && scene.accessLayerObject(slot)) objects->addItem(name);
    }
    // Row 1 is the "None" added above, so no choice is left over from the previous object.
    for (WidgetComboBox* combo : {tiles, objects})
        if (combo) combo->setSelectedIndex(1);
}

void selectComboText(Panel& dialog, int id, const string& name) {
    WidgetComboBox* combo = dialog.getComboBox(id);
    if (!combo) return;
    if (name.empty()) {
        combo->setSelectedIndex(1);
        return;
    }
    if (combo->setSelectedText(name) == 0) return;
    // A name that no layer carries, for instance after a layer was renamed, gets a row of its own.
    // Otherwise the next Update would write another layer or none in its place. Rows count from 1,
    // so the item count is the index of the new row.
    combo->addItem(name);
    combo->setSelectedIndex(combo->getItemCount());
}

string selectedLayerName(Panel& dialog, int id) {
    WidgetComboBox* combo = dialog.getComboBox(id);
    // An empty result is what applyObjectEdit stores for no collision layer, and selectComboText
    // turns it back into row 1.
    string text;
    // The text decides, so a layer literally named "None" reads as no layer too.
    if (!combo || combo->getSelectedIndex() < 1 || combo->getSelectedText(&text) < 0 || text == "None") return "";
    return text;
}
