#pragma once
// What the GUI tab knows of each widget kind: its name in the widget list, which rows of the
// property editor apply to it, and the name a new widget of the kind gets.
#include <Kestrova/Base.h>
#include <Kestrova/Widget.h>

namespace Kestrova {
class Panel;
}

// "Label", "Image", ... "ComboBox"; "Widget" for any other value.
const char* widgetTypeName(Kestrova::eWidgetType type);
// The kinds that draw text: label, button, check box, text edit, number edit, list, combo box.
bool typeHasFont(Kestrova::eWidgetType type);
// The kinds with an inner layout: progress, slider, text edit, number edit, list, combo box.
bool typeHasMargins(Kestrova::eWidgetType type);
// The kinds that draw a selection: text edit, number edit, list, combo box.
bool typeHasSelectionColor(Kestrova::eWidgetType type);

// The kind's name, "_" and the decimal id: "Button_5".
Kestrova::string defaultWidgetName(Kestrova::eWidgetType type, int id);
// Whether a child of the panel has exactly that (short) name.
bool isWidgetNameInUse(const Kestrova::Panel& panel, const Kestrova::string& name);
