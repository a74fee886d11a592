#pragma once
// The blocks a deleted item was stored with and can only come back with: the image or sprite of
// a particle effect, the widget blocks of a GUI panel, the tile sets, templates and pictures of a
// map (and of those tile sets and templates). A save that replaces a block keeps its
// place in the index, so a part added by a later save of an item stands after the item's own
// entry, and the next item of that name writes its parts before its own entry: the part that
// belongs to a deleted generation of an item is the newest entry of its name and type first
// written before the item was deleted.
#include <Kestrova/Archive.h>

#include <cstdint>

// Every index entry's name, type, deleted mark and stamps, read once for the lookups below.
struct IndexEntry {
    Kestrova::string name;
    Kestrova::string type;
    bool deleted = false;
    // When a block of that name was first written in that place, and when the entry last changed
    // (for a deleted entry, when it was deleted).
    uint64_t created = 0;
    uint64_t changed = 0;
    // The stored bytes' length and XXH64.
    uint64_t size = 0;
    uint64_t hash = 0;
};
Kestrova::vector<IndexEntry> readIndexEntries(Kestrova::Archive& archive);

// The prefix of the hidden image block that a cursor, tile set, sprite or font of type `type`
// keeps its picture in ("#S_" for "ZOV_SPRITE"); null for the other types.
const char* hiddenImagePrefix(const char* type);

// The hidden image block of the item `owner` of type `type` ("#S_hero" for sprite "hero"; image
// names cannot carry the '@' or '#' a built-in item's name begins with, so "#F_small" for font
// "@small"); empty for the types that keep no hidden image.
Kestrova::string hiddenImageName(const char* type, const Kestrova::string& owner);

// One block an item needs beside its own.
struct ItemPart {
    Kestrova::string name;
    Kestrova::string type;
    // The newest entry of that name and type first written before the item was deleted (or,
    // for an active item, before now); -1 when there is none.
    int64_t entry = -1;
    // That entry is active, or an active block of its name and type holds the same bytes (the
    // part came back on its own row): the part is in place and nothing is restored for it.
    bool active = false;
    // That entry is deleted and an active block of its name and type with other bytes stands
    // elsewhere, so it cannot come back under its name.
    bool taken = false;
    // The map, template or tile set that names the part, for the parts that are items of their
    // own (tile sets, templates, pictures) and keep their own rows; empty for the blocks stored
    // inside their item (an effect's picture, a panel's widgets, a sprite's sheet).
    Kestrova::string owner;
};

// The parts of the item at `index` of `entries` (the index of archive `archiveId`), a sprite
// part followed by its hidden image, a tile set or template followed by its own parts: none for
// kinds stored in one block, or when the item's record cannot be read (it then comes back alone,
// as it is).
Kestrova::vector<ItemPart> partsOfItem(int archiveId, const Kestrova::vector<IndexEntry>& entries, unsigned index);
