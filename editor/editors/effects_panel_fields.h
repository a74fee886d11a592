#pragma once
// Reading and writing the Effects tab's widgets by id, where a missing widget reads as the
// caller's fallback and ignores writes.

#include "tabs/panel_widgets.h"

// The value of number field `id`, or fallback.
float fieldValue(Kestrova::Panel* panel, int id, float fallback);
void setFieldValue(Kestrova::Panel* panel, int id, float value);
// Whether check box `id` exists and is checked.
bool isBoxChecked(Kestrova::Panel* panel, int id);
// The selected entry of combo box `id` (1-based, 0 for none or without the box).
int comboEntry(Kestrova::Panel* panel, int id);
// The selected entry, counting anything below 1 as 1.
int comboEntryAtLeastOne(Kestrova::Panel* panel, int id);
void selectComboEntry(Kestrova::Panel* panel, int id, int entry);
// Enables or disables widget `id` when its state differs.
void setWidgetEnabled(Kestrova::Panel* panel, int id, bool enabled);
