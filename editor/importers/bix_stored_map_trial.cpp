// A BIX document tried against the stored maps that need a block it would write over.
#include "importers/bix_stored_map_trial.h"

#include <Kestrova/Main.h>

#include "importers/bix_elements.h"
#include "importers/bix_import.h"
#include "scene/stored_map_trial.h"
#include "shell/editor_log.h"
#include "shell/guard_working_note.h"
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
    if (!document.nodeGetName(element) || !bixName(document, name)) return nullptr;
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

// The blocks each map of `broken` needs that break it each on its own; all it needs when none
// does alone, as then only together do they break it. Each block is tried once, on every map
// that needs it and another, in one scratch archive.
StoredUsers blocksBreaking(Kestrova::XML& document, const vector<Replaced>& replaced, const StoredUsers& broken,
                           Kestrova::Archive& archive, const uint8_t* key, unsigned keyLength) {
    vector<StoredUsers> needed(broken.size()), breaking(broken.size());
    for (size_t m = 0; m < broken.size(); ++m)
        for (const Replaced& block : replaced)
            if (needs(block, broken[m])) needed[m].push_back({block.kind->element, block.name});
    for (const Replaced& block : replaced) {
        StoredUsers tried;
        vector<size_t> triedAt;
        for (size_t m = 0; m < broken.size(); ++m)
            if (needed[m].size() > 1 && needs(block, broken[m])) {
                tried.push_back(broken[m]);
                triedAt.push_back(m);
            }
        if (tried.empty()) continue;
        const auto writeOne = [&](int scratchId) {
            return writeReplaced(document, replaced, scratchId, key, keyLength, &block);
        };
        const vector<Kestrova::StoredMapVerdict> verdicts = Kestrova::judgeStoredMapsChange(archive, tried, writeOne);
        for (size_t k = 0; k < tried.size(); ++k)
            if (verdicts[k].kind != Kestrova::StoredMapVerdict::LOADS)
                breaking[triedAt[k]].push_back({block.kind->element, block.name});
    }
    StoredUsers blocks;
    for (size_t m = 0; m < broken.size(); ++m)
        for (const User& block : breaking[m].empty() ? needed[m] : breaking[m])
            if (!Kestrova::isListed(blocks, block)) blocks.push_back(block);
    return blocks;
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
    Kestrova::Archive* archive = Kestrova::Main::instance().archiveMgr().get(archiveId);
    if (!archive || maps.empty()) return false;
    const auto write = [&](int scratchId) { return writeReplaced(document, replaced, scratchId, key, keyLength); };
    const vector<Kestrova::StoredMapVerdict> verdicts = [&] {
        GuardWorkingNote note;
        return Kestrova::judgeStoredMapsChange(*archive, maps, write, note.progress());
    }();
    StoredUsers broken, untried;
    string firstReason, untriedReason;
    for (size_t i = 0; i < maps.size(); ++i) {
        const Kestrova::StoredMapVerdict& verdict = verdicts[i];
        if (verdict.kind == Kestrova::StoredMapVerdict::NOT_TRIED) {
            if (untried.empty()) untriedReason = verdict.reason;
            untried.push_back(maps[i]);
        }
        if (verdict.kind != Kestrova::StoredMapVerdict::BREAKS) continue;
        if (broken.empty()) firstReason = verdict.reason;
        broken.push_back(maps[i]);
    }
    const StoredUsers blocks = blocksBreaking(document, replaced, broken, *archive, key, keyLength);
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
