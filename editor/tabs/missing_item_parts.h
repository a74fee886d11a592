#pragma once
// The blocks a stored item is made of beside its own record that the archive does not hold
// (deleted, or never stored): an item opened without them is not what was stored, so the tab
// that opens it says which are missing.
#include "tabs/undelete_item_parts.h"

// The parts the active item `name` of type `type` ("ZOV_GUIPANEL", "ZOV_PARTICLE",
// "ZOV_SPRITE", ...) of archive `archiveId` needs and the archive holds no active block for: a
// panel's widget blocks (its frame, named like the panel, first), an effect's image or sprite
// and a sprite's sheet, the hidden image of a cursor, tile set, sprite or font. Empty when none
// is missing, the item is not stored, or its record cannot be read.
Kestrova::vector<ItemPart> missingItemParts(int archiveId, const Kestrova::string& name, const char* type);

// One line per part for a box: "\n- \"name\" (TYPE)".
Kestrova::string missingPartLines(const Kestrova::vector<ItemPart>& parts);

// "" when nothing is missing, else a paragraph for the box of a load that failed for it:
// "\n\nIt is stored with blocks the archive does not hold:" and the parts' lines.
Kestrova::string missingPartsNote(int archiveId, const Kestrova::string& name, const char* type);
