// A BIX document tried against the stored maps that need a block it would write over.
#include "importers/bix_stored_map_trial.h"

#include "importers/bix_elements.h"
#include "importers/bix_import.h"
#include "scene/stored_map_trial.h"
#include "shell/editor_log.h"
#include "shell/stored_level_guard.h"
#include "shell/stored_users_note.h"

namespace EditorZov {

using Kestrova::string;
using Kestrova::vector;
using User = Kestrova::StoredItemQuestion::User;

namespace {

// The elements that store a block a stored level can name: a picture, and a tile (a level takes
// one as a tile set, or as a collection tile's picture).
struct LevelBlockKind {
    const char* element;
    const char* blockType;
    bool (*import)(BIXContext&, string&);
};

const LevelBlockKind kLevelBlockKinds[] = {
    {"image", "ZOV_IMAGE", importBIXImage},
    {"tile", "ZOV_TILE", importBIXTile},
};

// The kind of the element under the cursor and its name; null when it stores nothing a level
// can name.
const LevelBlockKind* levelBlockOf(Kestrova::XML& document, string& name) {
    string element;
    if (!document.nodeGetName(element) || !bixString(document, "name", name)) return nullptr;
    for (const LevelBlockKind& kind : kLevelBlockKinds)
        if (element == kind.element) return &kind;
    return nullptr;
}

// A stored block the document writes over, and the stored levels that need it.
struct Replaced {
    const LevelBlockKind* kind;
    string name;
    StoredUsers levels;
};

const Replaced* findReplaced(const vector<Replaced>& replaced, const LevelBlockKind* kind, const string& name) {
    for (const Replaced& block : replaced)
        if (block.kind == kind && block.name == name) return &block;
    return nullptr;
}

bool needs(const Replaced& block, const string& mapName) {
    for (const User& level : block.levels)
        if (level.name == mapName) return true;
    return false;
}

bool listedAs(const StoredUsers& users, const string& kind, const string& name) {
    for (const User& user : users)
        if (user.kind == kind && user.name == name) return true;
    return false;
}

// Writes into archive `archiveId` what the import writes for the replaced blocks, element by
// element in the document's order, so that a name given twice ends as the import leaves it.
int writeReplaced(Kestrova::XML& document, const vector<Replaced>& replaced, int archiveId, const uint8_t* key,
                  unsigned keyLength) {
    BIXSummary unused;
    BIXContext context{document, archiveId, key, keyLength, unused, editorLog()};
    forEachBIXElement(document, [&] {
        string name;
        const LevelBlockKind* kind = levelBlockOf(document, name);
        if (kind && findReplaced(replaced, kind, name)) kind->import(context, name);
    });
    return 0;
}

string refusalText(const StoredUsers& blocks, const StoredUsers& maps, const string& reason) {
    const bool oneBlock = blocks.size() == 1, oneMap = maps.size() == 1;
    return "Nothing was imported: the document would store " + storedUsersPhrase(blocks) + " over " +
           (oneBlock ? "the one " : "the ones ") + storedUsersPhrase(maps) + (oneMap ? " uses" : " use") + ", and " +
           (oneMap ? "that map" : "those maps") + " would no longer load" + (reason.empty() ? string(".") : ": " + reason);
}

}  // namespace

bool bixImportBreaksStoredMaps(Kestrova::XML& document, int archiveId, const uint8_t* key, unsigned keyLength,
                               string& refusal) {
    vector<Replaced> replaced;
    forEachBIXElement(document, [&] {
        string name;
        const LevelBlockKind* kind = levelBlockOf(document, name);
        if (!kind || findReplaced(replaced, kind, name)) return;
        StoredUsers levels = levelsNeeding(archiveId, name, kind->blockType);
        if (!levels.empty()) replaced.push_back({kind, name, levels});
    });
    StoredUsers maps;
    for (const Replaced& block : replaced)
        for (const User& level : block.levels)
            if (level.kind == "map" && !listedAs(maps, "map", level.name)) maps.push_back(level);

    StoredUsers broken, blocks;
    string firstReason;
    for (const User& map : maps) {
        string reason;
        const auto write = [&](int scratchId) { return writeReplaced(document, replaced, scratchId, key, keyLength); };
        if (Kestrova::tryStoredMapWith(archiveId, map, write, reason) == 0) continue;
        if (broken.empty()) firstReason = reason;
        broken.push_back(map);
        for (const Replaced& block : replaced)
            if (needs(block, map.name) && !listedAs(blocks, block.kind->element, block.name))
                blocks.push_back({block.kind->element, block.name});
    }
    if (broken.empty()) return false;
    refusal = refusalText(blocks, broken, firstReason);
    return true;
}

}  // namespace EditorZov
