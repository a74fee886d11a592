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

bool needs(const Replaced& block, const User& map) { return Kestrova::isListed(block.levels, map); }

// Writes into archive `archiveId` what the import writes for the replaced blocks (`only` one of
// them, when given), element by element in the document's order, so that a name given twice
// ends as the import leaves it.
int writeReplaced(Kestrova::XML& document, const vector<Replaced>& replaced, int archiveId, const uint8_t* key,
                  unsigned keyLength, const Replaced* only = nullptr) {
    BIXSummary unused;
    BIXContext context{document, archiveId, key, keyLength, unused, editorLog()};
    forEachBIXElement(document, [&] {
        string name;
        const LevelBlockKind* kind = levelBlockOf(document, name);
        const Replaced* block = kind ? findReplaced(replaced, kind, name) : nullptr;
        if (block && (!only || block == only)) kind->import(context, name);
    });
    return 0;
}

// The blocks the map `map` needs that break it each on its own; all it needs when none does
// alone, as then only together do they break it.
StoredUsers blocksBreaking(Kestrova::XML& document, const vector<Replaced>& replaced, const User& map, int archiveId,
                           const uint8_t* key, unsigned keyLength) {
    StoredUsers needed, breaking;
    for (const Replaced& block : replaced)
        if (needs(block, map)) needed.push_back({block.kind->element, block.name});
    if (needed.size() < 2) return needed;
    for (const Replaced& block : replaced) {
        if (!needs(block, map)) continue;
        string reason;
        const auto writeOne = [&](int scratchId) {
            return writeReplaced(document, replaced, scratchId, key, keyLength, &block);
        };
        if (Kestrova::tryStoredMapWith(archiveId, map, writeOne, reason) != 0)
            breaking.push_back({block.kind->element, block.name});
    }
    return breaking.empty() ? needed : breaking;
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
            if (level.kind == "map" && !Kestrova::isListed(maps, level)) maps.push_back(level);

    // Each map judged against itself as it stands: one that does not load already is no
    // reason to refuse the document.
    StoredUsers broken, blocks, untried;
    string firstReason, untriedReason;
    for (const User& map : maps) {
        const auto write = [&](int scratchId) { return writeReplaced(document, replaced, scratchId, key, keyLength); };
        const Kestrova::StoredMapVerdict verdict = Kestrova::judgeStoredMapChange(archiveId, map, write);
        if (verdict.kind == Kestrova::StoredMapVerdict::NOT_TRIED) {
            if (untried.empty()) untriedReason = verdict.reason;
            untried.push_back(map);
        }
        if (verdict.kind != Kestrova::StoredMapVerdict::BREAKS) continue;
        if (broken.empty()) firstReason = verdict.reason;
        broken.push_back(map);
        for (const User& block : blocksBreaking(document, replaced, map, archiveId, key, keyLength))
            if (!Kestrova::isListed(blocks, block)) blocks.push_back(block);
    }
    if (!broken.empty()) {
        refusal = refusalText(blocks, broken, firstReason);
        return true;
    }
    if (untried.empty()) return false;
    refusal = "Nothing was imported: whether " + storedUsersPhrase(untried) + " would still load with what the document "
              "stores over the blocks " + (untried.size() == 1 ? "it uses" : "they use") + " could not be tried. " +
              untriedReason;
    return true;
}

}  // namespace EditorZov
