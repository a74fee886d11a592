#pragma once
// What a stored setup layout uses of its archive: the window's icon image, cursor and font named
// on its root, and the background sprites its sections and their widgets name ("default" being
// the built-in one). The setup dialog has no part that lives as long as the kit, so the XML
// documents' manager adds this reader for it when it is made.
#include "archive/stored_item_users.h"

namespace Kestrova {

// True when the document `layout` (cursor anywhere) is a setup layout that names the block of
// `question`.
bool setupLayoutUses(XMLTree& layout, const StoredItemQuestion& question);

// The reader of storedItemReaders() for setup layouts stored as ZOV_XML blocks.
void readSetupLayoutUsers(StoredRecord& record, StoredItemQuestion& question);

}  // namespace Kestrova
