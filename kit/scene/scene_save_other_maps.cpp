// The other maps of an archive tried with what a save would write over there.
#include "scene/scene_save_other_maps.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>

#include "archive/archives_beside.h"
#include "scene/scratch_archive.h"
#include "scene/stored_levels_needing.h"
#include "scene/stored_map_trial.h"

#include <cstring>

namespace Kestrova {

namespace {

string nameOf(const Archive::Block& block) { return string(block.name, strnlen(block.name, sizeof block.name)); }
string typeOf(const Archive::Block& block) { return string(block.type, strnlen(block.type, sizeof block.type)); }

// Whether `target` holds the block `entry` of `scratch` (its name and type) with other bytes.
// 0 or the archives' code in `result`.
bool heldOtherwise(Archive& target, Archive& scratch, const Archive::Block& entry, int& result) {
    Archive::Block held, written;
    std::memcpy(held.name, entry.name, sizeof held.name);
    std::memcpy(held.type, entry.type, sizeof held.type);
    std::memcpy(written.name, entry.name, sizeof written.name);
    std::memcpy(written.type, entry.type, sizeof written.type);
    if (target.blockSearch(held) < 0) return false;
    if ((result = target.blockLoad(held)) != 0) return false;
    result = scratch.blockLoad(written);
    const bool differs =
        result == 0 && (held.size != written.size || std::memcmp(held.data, written.data, size_t(held.size)) != 0);
    if (result == 0) scratch.blockFree(written);
    target.blockFree(held);
    return differs;
}

// The blocks the trial wrote that the target holds with other bytes: what the save writes over.
int replacedBlocks(Archive& target, Archive& scratch, vector<Archive::Block>& replaced) {
    int result = 0;
    for (unsigned i = 0; i < scratch.getIndexCount() && result == 0; ++i) {
        Archive::Block entry;
        if (scratch.blockAt(i, entry) != 0 || entry.deleted) continue;
        if (heldOtherwise(target, scratch, entry, result)) replaced.push_back(entry);
    }
    return result;
}

// The saved map's own block, which is written anew: by its file name, or the stem with ".tmx"
// that the save stores it under.
bool isSavedMap(const SceneSaveContext& trial, const string& name) {
    const size_t slash = trial.filePath.find_last_of("/\\");
    const string file = slash == string::npos ? trial.filePath : trial.filePath.substr(slash + 1);
    return name == file || name == trial.baseName + ".tmx";
}

// Tries each map of `target` that needs a replaced block once, all in one scratch archive.
// 0, or the first map's code.
int tryMapsNeeding(Archive& target, Archive& scratch, const vector<Archive::Block>& replaced,
                   const SceneSaveContext& trial, string& refusal) {
    const auto writeReplaced = [&](int intoId) {
        Archive* into = Main::instance().archiveMgr().get(intoId);
        int result = into ? 0 : EC_NOT_OPEN;
        for (size_t i = 0; i < replaced.size() && result == 0; ++i) result = copyArchiveBlock(scratch, *into, replaced[i]);
        return result;
    };
    // Each map with the first replaced block it reads, which its refusal names.
    vector<StoredItemQuestion::User> maps;
    vector<string> reads;
    for (const Archive::Block& block : replaced) {
        for (const StoredItemQuestion::User& level : storedLevelsNeeding(target, nameOf(block), typeOf(block).c_str())) {
            // A map of an archive beside the target is none the save writes anew.
            const bool saved = level.archive.empty() && isSavedMap(trial, level.name);
            if (level.kind != "map" || saved || isListed(maps, level)) continue;
            maps.push_back(level);
            reads.push_back(nameOf(block));
        }
    }
    if (maps.empty()) return 0;
    const vector<StoredMapVerdict> verdicts = judgeStoredMapsChange(target, maps, writeReplaced);
    for (size_t i = 0; i < maps.size(); ++i) {
        const StoredItemQuestion::User& level = maps[i];
        const StoredMapVerdict& verdict = verdicts[i];
        // A map that does not load as it stands is not the save's to answer for.
        if (verdict.kind == StoredMapVerdict::LOADS || verdict.kind == StoredMapVerdict::BROKEN_BEFORE) continue;
        const string where = level.archive.empty() ? string("stored there")
                                                   : "of \"" + archiveFileName(level.archive) + "\" beside it";
        if (verdict.kind == StoredMapVerdict::NOT_TRIED) {
            refusal = "Whether the map \"" + level.name + "\" " + where + ", which reads \"" + reads[i] +
                      "\", would still load with what the save writes over could not be tried. " + verdict.reason;
            return verdict.code;
        }
        refusal = "The map \"" + level.name + "\" " + where + " reads \"" + reads[i] +
                  "\", which the save would write over, and would no longer load with the new one" +
                  (verdict.reason.empty() ? string(".") : ": " + verdict.reason);
        return EC_STORED_MAP_WOULD_BREAK;
    }
    return 0;
}

}  // namespace

int tryOtherStoredMaps(const SceneSaveContext& context, const SceneSaveContext& trial, string& refusal) {
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int scratchId = archives.load(trial.archivePath, AOM_READONLY);
    if (scratchId < 0) {
        refusal = string("What the save writes could not be read back for the trial: ") + getErrorString(scratchId);
        return scratchId;
    }
    Archive& scratch = *archives.get(scratchId);
    int result = 0;
    // An archive that does not exist yet holds no other map.
    visitStoredArchive(context, [&](Archive& target) {
        vector<Archive::Block> replaced;
        result = replacedBlocks(target, scratch, replaced);
        if (result < 0)
            refusal = string("A block of the archive that the save writes over could not be read: ") +
                      getErrorString(result);
        else
            result = tryMapsNeeding(target, scratch, replaced, trial, refusal);
        return true;
    });
    archives.close(scratchId);
    return result;
}

}  // namespace Kestrova
