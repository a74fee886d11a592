// Widget access by id for the Effects tab's panels.
#include "editors/effects_panel_fields.h"

#include <Kestrova/GUI.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetTextEdit.h>

using namespace Kestrova;

// The helpers look a widget up by id on each call and treat a null panel like a missing widget, so
// callers need no checks of their own. Reads then give a fixed default (the fallback, false or
// entry 0) and writes do nothing.
float fieldValue(Panel* panel, int id, float fallback) {
    WidgetNumberEdit* field = panel ? panel->getNumberEdit(id) : nullptr;
    return field ? field->getValue() : fallback;
}

void setFieldValue(Panel* panel, int id, float value) {
    if (WidgetNumberEdit* field = panel ? panel->getNumberEdit(id) : nullptr) field->setValue(value);
}

bool isBoxChecked(Panel* panel, int id) {
    WidgetCheckBox* box = panel ? panel->getCheckBox(id) : nullptr;
    return box && box->isChecked();
}

int comboEntry(Panel* panel, int id) {
    WidgetComboBox* box = panel ? panel->getComboBox(id) : nullptr;
    return box ? box->getSelectedIndex() : 0;
}

int comboEntryAtLeastOne(Panel* panel, int id) {
    // Entry 0 means nothing is selected; raising it to 1 lets a caller subtract 1 and still get an
    // index that is not negative.
    const int entry = comboEntry(panel, id);
    return entry < 1 ? 1 : entry;
}

void selectComboEntry(Panel* panel, int id, int entry) {
    if (WidgetComboBox* box = panel ? panel->getComboBox(id) : nullptr) box->setSelectedIndex(entry);
}

void setWidgetEnabled(Panel* panel, int id, bool enabled) {
    Widget* widget = panel ? panel->getWidgetByID(id) : nullptr;
    if (!widget) return;
    const bool disabled = widget->getState() == WS_DEACTIVATED;
    if (enabled && disabled) widget->enable();
    if (!enabled && !disabled) widget->disable();
}
