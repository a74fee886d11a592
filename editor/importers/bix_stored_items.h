#pragma once
// What a BIX document would write over in an archive it is merged into. Each element stores a
// block under the name it gives, and a panel also the pictures of its widgets' states, as images
// named after widget and state.
// A stored item of such a name and kind is replaced, so the import asks first, naming them, and
// keeps what it replaces where the Undelete tab finds it.
#include <Kestrova/XML.h>

#include "archive/stored_item_users.h"

namespace EditorZov {

// A stored item an element of the document writes over: what the user calls its kind
// ("image", "panel"), its name and its block type.
struct BIXStoredItem {
    Kestrova::string kind;
    Kestrova::string name;
    const char* blockType;
    bool operator==(const BIXStoredItem& other) const;
};

// The active items of archive `archiveId` that the element under the cursor writes over, each
// once, appended to `met` unless already there (the document's own earlier elements are no
// stored items: a name it gives twice is met once). The cursor comes back to the element.
void bixStoredItemsOfElement(Kestrova::XML& document, int archiveId, Kestrova::vector<BIXStoredItem>& met);

// Every stored item of archive `archiveId` that the document writes over, in the document's
// order. The cursor starts and ends on the root.
Kestrova::vector<BIXStoredItem> bixStoredItemsMet(Kestrova::XML& document, int archiveId);

// The merge's question before it replaces `met` (not empty): names them, says that Yes replaces
// them and keeps them for the Undelete tab, and that No imports nothing. `unsaved` labels the
// tabs holding one of them open with unsaved changes ("the Files tab (\"notes\")"), which Yes drops.
Kestrova::string bixReplaceQuestion(const Kestrova::vector<BIXStoredItem>& met,
                                    const Kestrova::vector<Kestrova::string>& unsaved);

}  // namespace EditorZov
