// Finding the blocks a deleted particle effect, GUI panel or map was stored with.
#include "tabs/undelete_item_parts.h"

#include <Kestrova/Main.h>

#include <cstring>

#include "archive/entry_stamps.h"
#include "gui/record/panel_widget_blocks.h"
#include "particles/particle_companion_owner.h"
#include "tabs/undelete_scene_parts.h"

using namespace Kestrova;

namespace {

// Works out, from one snapshot of an archive's index, which other blocks an item needs and whether
// each is deleted, already in place or blocked by another block of its name. readIndexEntries
// takes the snapshot, and partsOfItem picks by the item's type where the names of the parts come
// from: the particle record, the panel record or the scene document. Each name goes through
// locatePart, which turns it into a position in the index with its flags. Those positions belong
// to the index as it stood when the snapshot was read.
const char* const PARTICLE_TYPE = "ZOV_PARTICLE";
const char* const PANEL_TYPE = "ZOV_GUIPANEL";
const char* const WIDGET_TYPE = "ZOV_GUIWIDGET";
const char* const XML_TYPE = "ZOV_XML";

struct HiddenImageRule {
    const char* type;
    const char* prefix;
};

const HiddenImageRule HIDDEN_IMAGES[] = {
    {"ZOV_CURSOR", "#C_"},
    {"ZOV_TILE", "#T_"},
    {"ZOV_SPRITE", "#S_"},
    {"ZOV_FONT", "#F_"},
};

ItemPart locatePart(const vector<IndexEntry>& entries, unsigned item, const string& name, const string& type) {
    ItemPart part;
    part.name = name;
    part.type = type;
    // Entries of one name stand in the order they were first written; one written after the
    // item was deleted belongs to a later item of that name.
    const bool itemDeleted = entries[item].deleted;
    // Walking from the end makes the first match that passes the newest one. The test comes before
    // the decrement, so the unsigned counter stops cleanly at 0 and an empty index runs no pass.
    for (unsigned i = static_cast<unsigned>(entries.size()); i-- > 0;) {
        if (i == item || entries[i].name != name || entries[i].type != type) continue;
        // For an item deleted at stamp 50, an entry created at 60 is passed over and one created
        // at 20, or at 50 itself, is taken. An active item sets no such limit.
        if (itemDeleted && entries[i].created > entries[item].changed) continue;
        part.entry = i;
        part.active = !entries[i].deleted;
        break;
    }
    if (part.entry < 0 || part.active) return part;
    // Stays bound to the entry found above, so moving part.entry inside the loop does not change
    // which bytes the others are compared with.
    const IndexEntry& deleted = entries[static_cast<size_t>(part.entry)];
    for (unsigned i = 0; i < entries.size(); ++i) {
        const IndexEntry& entry = entries[i];
        if (entry.deleted || entry.name != name || entry.type != type) continue;
        // The part came back on a row of its own: it is in place when it holds the same bytes.
        if (entry.size == deleted.size && entry.hash == deleted.hash) {
            part.entry = i;
            part.active = true;
        } else {
            part.taken = true;
        }
    }
    return part;
}

// Appends the parts the scene document at `document` names, located for the item at `item`, and
// theirs in turn; each block once.
void addSceneParts(Archive& archive, const string& archivePath, const vector<IndexEntry>& entries, unsigned item,
                   unsigned document, vector<ItemPart>& parts) {
    for (const ItemPart& named : sceneDocumentReferences(archive, archivePath, document)) {
        if (named.name == entries[item].name && named.type == entries[item].type) continue;
        bool known = false;
        for (const ItemPart& part : parts) known = known || (part.name == named.name && part.type == named.type);
        if (known) continue;
        // The limit in time stays that of the outermost item, also for parts named by a nested
        // tile set or template.
        ItemPart part = locatePart(entries, item, named.name, named.type);
        part.owner = named.owner;
        // Added before its own document is followed, which ends cycles: when a.tx and b.tsx name
        // each other, the second mention of either is already known.
        parts.push_back(part);
        if (part.entry >= 0 && part.type == XML_TYPE)
            addSceneParts(archive, archivePath, entries, item, static_cast<unsigned>(part.entry), parts);
    }
}

}  // namespace

const char* hiddenImagePrefix(const char* type) {
    for (const HiddenImageRule& rule : HIDDEN_IMAGES)
        if (std::strcmp(type, rule.type) == 0) return rule.prefix;
    return nullptr;
}

string hiddenImageName(const char* type, const string& owner) {
    const char* prefix = hiddenImagePrefix(type);
    if (!prefix || owner.empty()) return string();
    return prefix + (owner[0] == '@' || owner[0] == '#' ? owner.substr(1) : owner);
}

vector<IndexEntry> readIndexEntries(Archive& archive) {
    vector<IndexEntry> entries;
    const unsigned count = archive.getIndexCount();
    entries.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        Archive::Block block;
        IndexEntry entry;
        if (archive.blockAt(i, block) == 0) {
            // The length is bounded by the field, so a name that fills it without a terminating
            // zero is not read past its end.
            entry.name = string(block.name, strnlen(block.name, sizeof block.name));
            entry.type = string(block.type, strnlen(block.type, sizeof block.type));
            entry.deleted = block.deleted;
            entry.size = block.size;
            entry.hash = block.hash;
            entryStampsAt(archive, i, entry.created, entry.changed);
        }
        // Added even when blockAt fails, as an entry with empty name and type, so that a position
        // here stays equal to the position in the archive.
        entries.push_back(entry);
    }
    return entries;
}

vector<ItemPart> partsOfItem(int archiveId, const vector<IndexEntry>& entries, unsigned index) {
    vector<ItemPart> parts;
    if (index >= entries.size()) return parts;
    const string& type = entries[index].type;
    if (type == PARTICLE_TYPE) {
        string companion;
        bool sprite = false;
        if (particleCompanionAt(archiveId, index, companion, sprite) != 0 || companion.empty()) return parts;
        const char* companionType = sprite ? "ZOV_SPRITE" : "ZOV_IMAGE";
        parts.push_back(locatePart(entries, index, companion, companionType));
        // Only the sprite has a prefix here, so a companion sprite "fx_sp0" adds the image
        // "#S_fx_sp0", while a companion image adds nothing more.
        if (hiddenImagePrefix(companionType))
            parts.push_back(locatePart(entries, index, hiddenImageName(companionType, companion), "ZOV_IMAGE"));
    } else if (type == PANEL_TYPE) {
        vector<string> widgets;
        if (panelWidgetBlocksAt(archiveId, index, widgets) == 0)
            for (const string& widget : widgets) parts.push_back(locatePart(entries, index, widget, WIDGET_TYPE));
    } else if (type == XML_TYPE && isSceneDocument(entries[index].name)) {
        Archive* archive = Main::instance().archiveMgr().get(archiveId);
        if (archive) addSceneParts(*archive, archive->getName(), entries, index, index, parts);
    }
    return parts;
}
