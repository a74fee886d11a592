#pragma once
// Reading and writing the object editor's fields by widget id. A missing widget reads as the
// fallback given and takes no value.
#include <Kestrova/Base.h>

namespace Kestrova {
class Panel;
class Scene;
}  // namespace Kestrova

void setDialogLabel(Kestrova::Panel& dialog, int id, const Kestrova::string& text);
void setDialogNumber(Kestrova::Panel& dialog, int id, float value);
void setDialogCheck(Kestrova::Panel& dialog, int id, bool checked);
void setDialogEnabled(Kestrova::Panel& dialog, int id, bool enabled);
Kestrova::string dialogText(Kestrova::Panel& dialog, int id);
float dialogNumber(Kestrova::Panel& dialog, int id);
bool dialogChecked(Kestrova::Panel& dialog, int id);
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
