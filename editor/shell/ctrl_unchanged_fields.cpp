// Telling a value typed back from a change: the tab's fields as the unchanged item showed them,
// compared after each commit of a field, or, for a tab that changes its item beside its fields,
// the item as Save would store it, compared after every action.
#include <Kestrova/GUI.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>

#include "shell/ctrl_base.h"

using namespace Kestrova;

namespace {

bool isFieldKind(eWidgetType type) {
    return type == WT_TEXTEDIT || type == WT_NUMBEREDIT || type == WT_CHECKBOX || type == WT_COMBOBOX ||
           type == WT_SLIDER;
}

string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

bool CtrlBase::isField(int widgetId) const {
    return panel && widgetId > 0 && isFieldKind(panel->getWidgetType(widgetId));
}

vector<CtrlBase::FieldValue> CtrlBase::fieldValues() const {
    vector<FieldValue> values;
    if (!panel) return values;
    vector<Panel::WidgetInfo> infos;
    panel->getWidgetInfoList(infos);
    for (const Panel::WidgetInfo& info : infos) {
        if (info.id == ID_LIST || info.id == ID_LIST_SLIDER || scrollsAView(info.id)) continue;
        FieldValue field{info.id, string()};
        switch (info.type) {
        case WT_TEXTEDIT:
            if (const WidgetTextEdit* edit = panel->getTextEdit(info.id)) edit->getText(field.value);
            break;
        case WT_NUMBEREDIT:
            if (const WidgetNumberEdit* number = panel->getNumberEdit(info.id)) field.value = numberText(number->getValue());
            break;
        case WT_CHECKBOX:
            if (const WidgetCheckBox* box = panel->getCheckBox(info.id)) field.value = numberText(box->isChecked() ? 1 : 0);
            break;
        case WT_SLIDER:
            if (const WidgetSlider* slider = panel->getSlider(info.id)) field.value = numberText(slider->getValue());
            break;
        case WT_COMBOBOX:
            if (const WidgetComboBox* combo = panel->getComboBox(info.id))
                field.value = numberText(combo->getSelectedIndex());
            break;
        // A list's selection says which part of the item the fields show (the GUI tab's widgets).
        case WT_LIST:
            if (const WidgetList* list = panel->getList(info.id)) field.value = numberText(list->getSelectedIndex());
            break;
        default: continue;
        }
        values.push_back(field);
    }
    return values;
}

string CtrlBase::nameAndStoredForm() const {
    const string form = storedForm();
    if (form.empty()) return form;
    string shown;
    if (const WidgetTextEdit* field = panel ? panel->getTextEdit(ID_NAME_FIELD) : nullptr) field->getText(shown);
    return shown + string(1, '\0') + form;
}

void CtrlBase::takeUnchangedSnapshot() {
    unchangedFields = fieldValues();
    unchangedForm = nameAndStoredForm();
    unchangedFieldsKnown = true;
}

bool CtrlBase::showsUnchangedItem(bool fieldCommit) const {
    if (!unchangedFieldsKnown) return false;
    if (!unchangedForm.empty()) return !refusedNumberHeld && nameAndStoredForm() == unchangedForm;
    return fieldCommit && !changedBesideFields && fieldValues() == unchangedFields;
}

void CtrlBase::settleUnsavedMark() {
    if (!modified || !showsUnchangedItem(false)) return;
    setModified(false);
    unchangedFieldsKnown = true;
}

void CtrlBase::holdRefusedNumber() {
    refusedNumberHeld = true;
    setModified(true);
}

int CtrlBase::takeAction(int widgetId, int value) {
    const bool field = isField(widgetId);
    const bool outerFieldAction = inFieldAction;
    inFieldAction = field;
    const int result = onAction(widgetId, value);
    inFieldAction = outerFieldAction;
    // Any other action that changed the item said so through setModified, which counts it beside
    // the fields; one that changed nothing (a question answered No, a dialog cancelled, an export)
    // counts as nothing, so a value typed back afterwards is still no change.
    if (!modified) {
        takeUnchangedSnapshot();
    } else if (showsUnchangedItem(field)) {
        setModified(false);
        unchangedFieldsKnown = true;
    }
    return result;
}

void CtrlBase::noteFieldTyped() {
    if (!modified) {
        const bool outerFieldAction = inFieldAction;
        inFieldAction = true;
        setModified(true);
        inFieldAction = outerFieldAction;
    } else if (showsUnchangedItem(true)) {
        setModified(false);
        unchangedFieldsKnown = true;
    }
}
