#pragma once
// What tells apart the Undelete tab's rows of one name: a map set aside when the XML tab stored a
// document over it, and that document deleted later, both read "lvlA.tmx", and the row is all a
// user has to choose which one comes back.
#include "tabs/undelete_item_parts.h"

// For each entry of `listed` (positions in `index`, the index of `archive`, of the deleted
// entries the tab lists, in list order), what its row says after its name when another listed
// entry has the same name: the block's kind (storedBlockKind); its size as the Size label gives
// it, when another of that name has another size; and, when another of that name has the same
// kind and size, in which order the entries of that name were deleted: "map", "image, 2.43 KB",
// "XML, deleted 2nd". Empty for an entry whose name is its own.
Kestrova::vector<Kestrova::string> sameNameNotes(Kestrova::Archive& archive, const Kestrova::vector<IndexEntry>& index,
                                                 const Kestrova::vector<unsigned>& listed);
