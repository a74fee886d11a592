#pragma once
// What the Undelete tab says of a deleted block besides its name: whose part the block is, when
// it is one, so that a user restoring it alone knows it came from that item, and whether that
// item would use it once it is back.
#include "tabs/undelete_item_parts.h"

// Whether a deleted widget block or effect picture would be used by anything once restored on
// its own row.
struct PartUse {
    enum State {
        // Neither a widget block nor the picture of an effect the index holds.
        NOT_A_PART,
        // An active panel or effect names it and no active block has its name: restored, it is used.
        IN_USE,
        // Only a deleted panel or effect names it: it is used once that item is restored too.
        OWNER_DELETED,
        // Nothing names it (the panel no longer lists the widget, the effect names a later picture)
        // or an active block has its name (it would come back renamed): restored, nothing uses it.
        UNUSED,
    };
    State state = NOT_A_PART;
    // "panel Hud", "effect fx": the item whose part the block is or was; empty for a widget block
    // no panel record names.
    Kestrova::string owner;
    // For UNUSED, why nothing would use it ("effect fx names another picture").
    Kestrova::string reason;
};
PartUse partUse(int archiveId, const Kestrova::vector<IndexEntry>& entries, unsigned index);

// The row's note: " (part of map m.tmx)", " (part of tile set t.tsx)" or " (part of template c.tx)"
// when `owner`, the scene document that names the block, is not empty; else " (part of effect
// fx)" or " (widget of panel Hud)" for a block used or to be used by that item, " (not in use: "
// + the reason + ")" for a widget block or effect picture nothing would use; else empty.
Kestrova::string partOwnerMark(int archiveId, const Kestrova::vector<IndexEntry>& entries, unsigned index,
                               const Kestrova::string& owner);

// What the "recovered" note adds for a block restored alone that is not in use: "\nNot in use: "
// + the reason, or "\nNot in use until effect fx is restored."; empty for a block in use or that
// is no part.
Kestrova::string partUseNote(const PartUse& use);
