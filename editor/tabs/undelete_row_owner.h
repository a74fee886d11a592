#pragma once
// What the Undelete tab's row of a deleted block says besides its name: whose part the block is,
// when it is one, so that a user restoring it alone knows it came from that item.
#include "tabs/undelete_item_parts.h"

// " (part of effect fx)" for an image or sprite written as the companion of the particle effect
// "fx" by one of its saves (an effect the index holds, deleted or not); " (part of map m.tmx)",
// " (part of tile set t.tsx)" or " (part of template c.tx)" when `owner`, the scene document
// that names the block, is not empty; else empty.
Kestrova::string partOwnerMark(const Kestrova::vector<IndexEntry>& entries, unsigned index,
                               const Kestrova::string& owner);
