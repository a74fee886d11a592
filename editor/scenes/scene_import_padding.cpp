// The import dialog's colour key field and its three padding boxes, which act as one choice.
#include <Kestrova/GUI.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include "scenes/scene_import_dialog.h"
#include "tabs/hex_color.h"
#include "tabs/panel_widgets.h"

using namespace Kestrova;
using namespace SceneImportIds;

void syncColorKeySwatch(Panel& panel, bool normalise) {
    WidgetTextEdit* field = panel.getTextEdit(COLOR_KEY);
    if (!field) return;
    string text;
    field->getText(text);
    uint8_t r = 0, g = 0, b = 0;
    // Text that is not a colour leaves both swatch and field as they were, so a half-typed value
    // is not overwritten.
    if (!parseHexColor(text, r, g, b)) return;
    if (Widget* swatch = panel.getWidgetByID(COLOR_KEY_SWATCH)) swatch->setBackgroundColor(r, g, b, -1);
    if (normalise) field->setText(formatHexColor(r, g, b));
}

// Black and transparent both give 0, as does a missing white box; a caller that must tell them
// apart has to read the boxes themselves.
uint32_t readPaddingColor(Panel& panel) {
    WidgetCheckBox* white = panel.getCheckBox(PAD_WHITE);
    return white && white->isChecked() ? 0xFFFFFFu : 0u;
}

// Sets all three boxes on each call, so at most one stays ticked.
void selectPaddingRadio(Panel& panel, int checkedId) {
    for (int id : {PAD_TRANSPARENT, PAD_WHITE, PAD_BLACK}) setBoxChecked(&panel, id, id == checkedId);
}
