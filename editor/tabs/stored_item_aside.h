#pragma once
// A stored item that a write is about to replace, put where a deleted block goes first, so that
// the Undelete tab can bring it back: a block written under the name of an active one takes its
// place in the index, and the old bytes would be gone.
#include <Kestrova/Archive.h>

// Marks the active item `name` of block type `type` in archive `archiveId` deleted, with the
// blocks stored inside it (the hidden image of a cursor, tile, sprite or font, a panel's widgets,
// an effect's picture) as a delete in its tab marks them, and appends the index entries it marked
// to `marked`. The tile sets, templates and pictures a map, tile set or template names stay: they
// are items of their own, which the new document stores again and other maps read. 0 also when nothing of that name and type is stored; otherwise the archive's
// refusal, with every entry this call marked active again.
int setStoredItemAside(int archiveId, const Kestrova::string& name, const char* type,
                       Kestrova::vector<unsigned>& marked);

// Makes the entries setStoredItemAside marked active again, the item's own entry last, for a
// write that did not take its place. The entries that could not come back stay in `marked`.
void bringBackSetAside(int archiveId, Kestrova::vector<unsigned>& marked);
