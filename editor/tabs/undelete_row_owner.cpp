// Naming the item a deleted block belongs to on its Undelete row, and whether it would use it.
#include "tabs/undelete_row_owner.h"

#include "gui/record/panel_widget_blocks.h"
#include "particles/particle_companion_owner.h"
#include "scenes/ctrl_scenes.h"

using namespace Kestrova;

namespace {

// Decides whose part a widget block or effect picture is, and whether anything would use it once
// restored. In partUse a widget is traced through the panel records, and a picture first through
// its own name to an effect and then through that effect's record; whether the items naming it are
// active or deleted settles the state. partOwnerMark words that state for a row, unless the caller
// already knows the scene document that names the block, and partUseNote words it for the message
// after a restore.
const char* const WIDGET_TYPE = "ZOV_GUIWIDGET";
const char* const PANEL_TYPE = "ZOV_GUIPANEL";
const char* const PARTICLE_TYPE = "ZOV_PARTICLE";

// A companion's name is its effect's name, "_im" or "_sp", and one digit.
constexpr size_t COMPANION_SUFFIX = 4;

// The effect a block of that name and type would be the companion of; empty when the name does
// not have a companion's form or no effect of that name is in the index.
string effectOfCompanion(const vector<IndexEntry>& entries, const IndexEntry& block) {
    const char* const suffix = block.type == "ZOV_IMAGE" ? "_im" : block.type == "ZOV_SPRITE" ? "_sp" : nullptr;
    // At least one character must remain for the effect's name, which also keeps the subtraction
    // below from wrapping.
    if (!suffix || block.name.size() <= COMPANION_SUFFIX) return string();
    // For "fx_im3", 6 characters long, cut is 2: "_im" stands at 2 to 4, the digit at 5, and the
    // effect is "fx".
    const size_t cut = block.name.size() - COMPANION_SUFFIX;
    const char digit = block.name[cut + 3];
    if (block.name.compare(cut, 3, suffix) != 0 || digit < '0' || digit > '9') return string();
    const string effect = block.name.substr(0, cut);
    for (const IndexEntry& entry : entries)
        if (entry.type == PARTICLE_TYPE && entry.name == effect) return effect;
    return string();
}

bool activeElsewhere(const vector<IndexEntry>& entries, unsigned index) {
    for (unsigned i = 0; i < entries.size(); ++i)
        if (i != index && !entries[i].deleted && entries[i].name == entries[index].name &&
            entries[i].type == entries[index].type)
            return true;
    return false;
}

// Whether the record at `i` names the block at `index` as its widget or companion.
bool recordNames(int archiveId, const vector<IndexEntry>& entries, unsigned i, unsigned index) {
    // Expects `i` to be a panel when the block is a widget and a particle effect otherwise, which
    // partUse ensures by its ownerType filter. A record that cannot be read names nothing.
    const IndexEntry& block = entries[index];
    if (entries[i].type == PANEL_TYPE) {
        vector<string> widgets;
        if (panelWidgetBlocksAt(archiveId, i, widgets) != 0) return false;
        for (const string& widget : widgets)
            if (widget == block.name) return true;
        return false;
    }
    string companion;
    bool sprite = false;
    return particleCompanionAt(archiveId, i, companion, sprite) == 0 && companion == block.name &&
           sprite == (block.type == "ZOV_SPRITE");
}

}  // namespace

PartUse partUse(int archiveId, const vector<IndexEntry>& entries, unsigned index) {
    PartUse use;
    if (index >= entries.size()) return use;
    const IndexEntry& block = entries[index];
    const bool widget = block.type == WIDGET_TYPE;
    const string effect = widget ? string() : effectOfCompanion(entries, block);
    if (!widget && effect.empty()) return use;
    const char* ownerType = widget ? PANEL_TYPE : PARTICLE_TYPE;
    // Known from the name alone, so it is set even when the effect's record turns out to name
    // another picture; the reason below relies on that.
    if (!widget) use.owner = "effect " + effect;
    bool namedByActive = false;
    bool namedByDeleted = false;
    for (unsigned i = 0; i < entries.size(); ++i) {
        if (entries[i].type != ownerType || (!widget && entries[i].name != effect)) continue;
        if (!recordNames(archiveId, entries, i, index)) continue;
        // The first panel found is kept until an active one turns up: deleted A followed by active
        // B gives "panel B", and a deleted panel after B leaves it.
        if (widget && (use.owner.empty() || !entries[i].deleted)) use.owner = "panel " + entries[i].name;
        (entries[i].deleted ? namedByDeleted : namedByActive) = true;
    }
    // Tested before the owners, because with its name taken even a block that an active item names
    // would come back under another name.
    if (activeElsewhere(entries, index)) {
        use.state = PartUse::UNUSED;
        use.reason = "another block has its name";
    } else if (namedByActive) {
        use.state = PartUse::IN_USE;
    } else if (namedByDeleted) {
        use.state = PartUse::OWNER_DELETED;
    } else {
        use.state = PartUse::UNUSED;
        use.reason = widget ? string("no panel lists this widget")
                            : use.owner + " names another " + (block.type == "ZOV_SPRITE" ? "sprite" : "picture");
    }
    return use;
}

string partOwnerMark(int archiveId, const vector<IndexEntry>& entries, unsigned index, const string& owner) {
    if (!owner.empty()) {
        const string extension = CtrlScenes::getLowerExtension(owner);
        const char* kind = extension == "tsx" ? "tile set" : extension == "tx" ? "template" : "map";
        return " (part of " + string(kind) + " " + owner + ")";
    }
    const PartUse use = partUse(archiveId, entries, index);
    switch (use.state) {
    case PartUse::NOT_A_PART: return string();
    case PartUse::UNUSED: return " (not in use: " + use.reason + ")";
    default: break;
    }
    // Only IN_USE and OWNER_DELETED get here, and both mean a record named the block, so the owner
    // is filled in. An index past the end has already returned as NOT_A_PART.
    return (entries[index].type == WIDGET_TYPE ? " (widget of " : " (part of ") + use.owner + ")";
}

string partUseNote(const PartUse& use) {
    if (use.state == PartUse::UNUSED) return "\nNot in use: " + use.reason + ".";
    if (use.state == PartUse::OWNER_DELETED) return "\nNot in use until " + use.owner + " is restored.";
    return string();
}
