// The widget kinds as the GUI tab lists and names them.
#include "editors/gui_widget_kinds.h"

#include <Kestrova/GUI.h>

#include <string>

using namespace Kestrova;

// The returned strings are literals, so the pointer stays valid and nobody frees it.
// defaultWidgetName builds on them, so changing one also changes the names that new widgets get.
const char* widgetTypeName(eWidgetType type) {
    switch (type) {
    case WT_LABEL: return "Label";
    case WT_IMAGE: return "Image";
    case WT_FRAME: return "Frame";
    case WT_BUTTON: return "Button";
    case WT_CHECKBOX: return "CheckBox";
    case WT_PROGRESS: return "Progress";
    case WT_SLIDER: return "Slider";
    case WT_TEXTEDIT: return "TextEdit";
    case WT_NUMBEREDIT: return "NumberEdit";
    case WT_LIST: return "List";
    case WT_COMBOBOX: return "ComboBox";
    default: return "Widget";
    }
}

bool typeHasFont(eWidgetType type) {
    switch (type) {
    case WT_LABEL:
    case WT_BUTTON:
    case WT_CHECKBOX:
    case WT_TEXTEDIT:
    case WT_NUMBEREDIT:
    case WT_LIST:
    case WT_COMBOBOX: return true;
    default: return false;
    }
}

// Kinds with a selection colour have margins too, so a kind added to typeHasSelectionColor gains
// margins here without a second edit.
bool typeHasMargins(eWidgetType type) {
    return type == WT_PROGRESS || type == WT_SLIDER || typeHasSelectionColor(type);
}

bool typeHasSelectionColor(eWidgetType type) {
    return type == WT_TEXTEDIT || type == WT_NUMBEREDIT || type == WT_LIST || type == WT_COMBOBOX;
}

// The panel's existing names are not consulted; isWidgetNameInUse answers that. A kind without its
// own name and id 5 gives "Widget_5".
Kestrova::string defaultWidgetName(eWidgetType type, int id) {
    return Kestrova::string(widgetTypeName(type)) + "_" + std::to_string(id).c_str();
}

// Compares the name with those getWidgetInfoList reports for the panel and stops at the first
// match.
bool isWidgetNameInUse(const Panel& panel, const Kestrova::string& name) {
    vector<Panel::WidgetInfo> infos;
    panel.getWidgetInfoList(infos);
    for (const Panel::WidgetInfo& info : infos)
        if (info.name == name) return true;
    return false;
}
