#pragma once
// The object editor's labels, text and colour fields and collision layer combo boxes by widget
// id (number fields and check boxes: editors/effects_panel_fields.h). A missing widget reads as
// empty and takes no value.
#include <Kestrova/Base.h>

namespace Kestrova {
class Panel;
class Scene;
}  // namespace Kestrova

void setDialogLabel(Kestrova::Panel& dialog, int id, const Kestrova::string& text);
Kestrova::string dialogText(Kestrova::Panel& dialog, int id);
// A colour field shows `text` as it stands; its swatch takes the components the text gives as
// "#RRGGBBAA", each one it does not give being `fallback`.
void showDialogColour(Kestrova::Panel& dialog, int fieldId, int swatchId, const Kestrova::string& text,
                      uint8_t fallback);
// The two particle collision combo boxes: "None", then the names of the scene's named tile
// layers (into tileComboId) and object layers (into objectComboId) in slot order.
void fillCollisionLayerCombos(Kestrova::Panel& dialog, Kestrova::Scene& scene, int tileComboId, int objectComboId);
// Selects the row reading `name` (appended first when no row does); row 1 for an empty name.
void selectComboText(Kestrova::Panel& dialog, int id, const Kestrova::string& name);
// The selected row's text, where row 1 ("None") reads as empty.
Kestrova::string selectedLayerName(Kestrova::Panel& dialog, int id);
