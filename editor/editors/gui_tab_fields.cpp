// Reading and writing the GUI tab's own fields by widget id; a missing field reads as empty,
// unchecked or entry 0 and ignores writes.
#include <Kestrova/GUI.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetTextEdit.h>

#include "editors/ctrl_gui.h"

using namespace Kestrova;

bool CtrlGUI::isChecked(int id) {
    WidgetCheckBox* box = panel->getCheckBox(id);
    return box && box->isChecked();
}

void CtrlGUI::setChecked(int id, bool checked) {
    if (WidgetCheckBox* box = panel->getCheckBox(id)) box->setChecked(checked);
}

int CtrlGUI::comboIndex(int id) {
    WidgetComboBox* box = panel->getComboBox(id);
    return box ? box->getSelectedIndex() : 0;
}

void CtrlGUI::setComboIndex(int id, int index) {
    if (WidgetComboBox* box = panel->getComboBox(id)) box->setSelectedIndex(index);
}

Kestrova::string CtrlGUI::fieldText(int id) {
    Kestrova::string text;
    if (WidgetTextEdit* field = panel->getTextEdit(id)) field->getText(text);
    return text;
}

void CtrlGUI::setFieldText(int id, const Kestrova::string& text) {
    if (WidgetTextEdit* field = panel->getTextEdit(id)) field->setText(text);
}

void CtrlGUI::setNumber(int id, float value) {
    if (WidgetNumberEdit* field = panel->getNumberEdit(id)) field->setValue(value);
}

// Enabling a widget puts it back to its normal state, so a widget that is already enabled is
// left alone: the pointer may be over it.
void CtrlGUI::setWidgetEnabled(int id, bool enabled) {
    Widget* widget = panel->getWidgetByID(id);
    if (!widget) return;
    const bool disabled = widget->getState() == WS_DEACTIVATED;
    if (enabled && disabled) widget->enable();
    if (!enabled && !disabled) widget->disable();
}

void CtrlGUI::setWidgetShown(int id, bool shown) {
    Widget* widget = panel->getWidgetByID(id);
    if (!widget) return;
    const bool hidden = widget->status() == GS_HIDDEN;
    if (shown && hidden) widget->show();
    if (!shown && !hidden) widget->hide();
}
