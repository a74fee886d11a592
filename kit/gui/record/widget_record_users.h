#pragma once
// What a stored widget uses of its archive: the pictures and sprites of its skin backgrounds and
// the fonts of its states and tooltip. The GUI manager adds this reader when it is made; the
// user knows the widget by its panel.
#include "archive/stored_item_users.h"

namespace Kestrova {

// True when the loaded ZOV_GUIWIDGET block `block` names the block of `question`. A record too
// short for a field names nothing in it.
bool widgetRecordUses(const Archive::Block& block, const StoredItemQuestion& question);

// The reader of storedItemReaders() for widgets stored as ZOV_GUIWIDGET blocks.
void readWidgetUsers(StoredRecord& record, StoredItemQuestion& question);

}  // namespace Kestrova
