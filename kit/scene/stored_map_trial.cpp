// A stored map tried against blocks not written yet, in a scratch archive beside its own.
#include "scene/stored_map_trial.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "archive/archives_beside.h"
#include "core/uri/archive_stand_in.h"
#include "scene/scratch_archive.h"
#include "scene/tmx_writer.h"

namespace Kestrova {

namespace {

// The map's text as stored, into `text`. 0 or the archive's code.
int readMapText(Archive& archive, const string& mapName, string& text) {
    Archive::Block block;
    Main::instance().tool().szCopy(block.name, mapName.c_str(), sizeof block.name);
    Main::instance().tool().szCopy(block.type, "ZOV_XML", sizeof block.type);
    const int loaded = archive.blockLoad(block);
    if (loaded != 0) return loaded;
    text.assign(reinterpret_cast<const char*>(block.data), size_t(block.size));
    archive.blockFree(block);
    return 0;
}

// The blocks of `from` that `documents` name, then what `change` writes (when it is given), then
// what that names in turn, into the scratch archive `scratchId`; `documents` takes the documents
// copied. 0 or the first code, with `refusal` saying what failed.
int fillScratch(Archive& from, int scratchId, vector<string>& documents, const std::function<int(int)>& change,
                string& refusal) {
    Archive& scratch = *Main::instance().archiveMgr().get(scratchId);
    int result = copyNamedBlocks(from, scratch, documents);
    if (result == 0 && change) {
        result = change(scratchId);
        if (result < 0) {
            refusal =
                "What would be stored could not be written into the scratch archive: " + scratchFailure(result) + ".";
            return result;
        }
        result = copyNamedBlocks(from, scratch, documents);
    }
    if (result < 0)
        refusal = "A block of the archive \"" + archiveFileName(from.getName()) +
                  "\" that the map names could not be copied into the scratch archive: " + scratchFailure(result) + ".";
    return result < 0 ? result : 0;
}

// A trial's code, and whether it was made: the map loaded in scratch archives holding all it
// names, which a disk without room, for one, does not allow.
struct Trial {
    int code = 0;
    bool made = false;
};

// Application thread only, as every trial is.
unsigned& trialsMade() {
    static unsigned count = 0;
    return count;
}

// A scratch archive beside the archive at `archivePath`, filled by `fill` (given its id; 0 or a
// negative code) and closed again: its path; empty, with `result` set (and `refusal` when it
// could not be made), when it could not be made or filled, and then it is removed again.
string filledScratch(const string& archivePath, const std::function<int(int)>& fill, string& refusal, int& result) {
    const string scratchPath = freeScratchPath(archivePath, "map-trial");
    const int scratchId = Main::instance().archiveMgr().create(scratchPath);
    if (scratchId < 0) {
        refusal = "No scratch archive could be made beside the archive \"" + archiveFileName(archivePath) +
                  "\" to try it in: " + scratchFailure(scratchId) + ".";
        result = scratchId;
        return string();
    }
    result = fill(scratchId);
    Main::instance().archiveMgr().close(scratchId);
    if (result == 0) return scratchPath;
    Main::instance().tool().fileRemove(scratchPath);
    return string();
}

// The map `map` loaded with what `change` writes into a scratch copy of `archive`. A map of an
// archive beside it is read from there (opened read-only for the copy) and loaded from a scratch
// copy of what it needs of its own archive while the copy of `archive` stands in for `archive`.
Trial tryMap(Archive& archive, const StoredItemQuestion::User& map, const std::function<int(int)>& change,
             string& refusal) {
    refusal.clear();
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const bool beside = !map.archive.empty();
    const int holderId = beside ? openArchiveQuietly(map.archive, archive) : 0;
    Archive* holder = !beside ? &archive : holderId > 0 ? archives.get(holderId) : nullptr;
    if (!holder) {
        const int code = holderId < 0 ? holderId : EC_NOT_OPEN;
        refusal = "Its archive \"" + archiveFileName(map.archive) + "\" could not be read: " + getErrorString(code) + ".";
        return {code, false};
    }
    const string holderPath = normalizeArchivePath(holder->getName());
    string mapText;
    Trial trial;
    if (const int read = readMapText(*holder, map.name, mapText); read != 0) {
        // A map whose text cannot be read does not load, whatever the change.
        refusal = string("Its stored text could not be read: ") + getErrorString(read);
        trial = {read, true};
    }
    vector<string> documents;
    documents.push_back(mapText);
    string holderScratch;
    if (beside && trial.code == 0)
        holderScratch = filledScratch(holderPath, [&](int scratchId) {
            return fillScratch(*holder, scratchId, documents, nullptr, refusal);
        }, refusal, trial.code);
    if (beside) archives.close(holderId);
    if (trial.code != 0) return trial;
    const string archivePath = normalizeArchivePath(archive.getName());
    const string scratchPath = filledScratch(archivePath, [&](int scratchId) {
        return fillScratch(archive, scratchId, documents, change, refusal);
    }, refusal, trial.code);
    if (trial.code == 0) {
        trial.made = true;
        ++trialsMade();
        // What was copied names its own archive by its file name as often as not.
        const ArchiveStandIn standIn(archivePath, scratchPath);
        trial.code = loadLevelBack(reinterpret_cast<const unsigned char*>(mapText.data()), int(mapText.size()), "",
                                   beside ? holderScratch : scratchPath, refusal);
        refusal = namingTheTarget(refusal, scratchPath, archivePath);
        if (beside) refusal = namingTheTarget(refusal, holderScratch, holderPath);
        Main::instance().tool().fileRemove(scratchPath);
    }
    if (!holderScratch.empty()) Main::instance().tool().fileRemove(holderScratch);
    return trial;
}

}  // namespace

int tryStoredMapWith(Archive& archive, const StoredItemQuestion::User& map, const std::function<int(int)>& change,
                     string& refusal) {
    return tryMap(archive, map, change, refusal).code;
}

int tryStoredMapWith(int archiveId, const StoredItemQuestion::User& map, const std::function<int(int)>& change,
                     string& refusal) {
    refusal.clear();
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    return archive ? tryStoredMapWith(*archive, map, change, refusal) : EC_NOT_OPEN;
}

StoredMapVerdict judgeStoredMapAsItStands(Archive& archive, const StoredItemQuestion::User& map) {
    StoredMapVerdict verdict;
    const Trial trial = tryMap(archive, map, [](int) { return 0; }, verdict.reason);
    verdict.code = trial.code;
    verdict.kind = !trial.made       ? StoredMapVerdict::NOT_TRIED
                   : trial.code == 0 ? StoredMapVerdict::LOADS
                                     : StoredMapVerdict::BROKEN_BEFORE;
    if (verdict.kind == StoredMapVerdict::LOADS) verdict.reason.clear();
    return verdict;
}

StoredMapVerdict judgeStoredMapChange(Archive& archive, const StoredItemQuestion::User& map,
                                      const std::function<int(int)>& change) {
    StoredMapVerdict verdict;
    const Trial trial = tryMap(archive, map, change, verdict.reason);
    verdict.code = trial.code;
    if (!trial.made) {
        verdict.kind = StoredMapVerdict::NOT_TRIED;
        return verdict;
    }
    if (trial.code == 0) {
        verdict.reason.clear();
        return verdict;
    }
    // Only now is the map tried as it stands: one that loads costs a single trial.
    const StoredMapVerdict before = judgeStoredMapAsItStands(archive, map);
    if (before.kind != StoredMapVerdict::LOADS) return before;
    verdict.kind = StoredMapVerdict::BREAKS;
    return verdict;
}

StoredMapVerdict judgeStoredMapChange(int archiveId, const StoredItemQuestion::User& map,
                                      const std::function<int(int)>& change) {
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (archive) return judgeStoredMapChange(*archive, map, change);
    StoredMapVerdict verdict;
    verdict.kind = StoredMapVerdict::NOT_TRIED;
    verdict.code = EC_NOT_OPEN;
    verdict.reason = string("The archive is not open: ") + getErrorString(EC_NOT_OPEN);
    return verdict;
}

unsigned storedMapTrialCount() { return trialsMade(); }

}  // namespace Kestrova
