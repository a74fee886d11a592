// A stored map tried against blocks not written yet, in a scratch archive beside its own.
#include "scene/stored_map_trial.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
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

// The map's blocks, then what `change` writes, then what that names in turn, into the scratch
// archive `scratchId`. 0 or the first code.
int fillScratch(Archive& archive, int scratchId, const string& mapText,
                const std::function<int(int)>& change, string& refusal) {
    Archive& scratch = *Main::instance().archiveMgr().get(scratchId);
    vector<string> documents;
    documents.push_back(mapText);
    int result = copyNamedBlocks(archive, scratch, documents);
    if (result == 0) {
        result = change(scratchId);
        if (result < 0) {
            refusal =
                "What would be stored could not be written into the scratch archive: " + scratchFailure(result) + ".";
            return result;
        }
        result = copyNamedBlocks(archive, scratch, documents);
    }
    if (result < 0)
        refusal = "A block of the archive that the map names could not be copied into the scratch archive: " +
                  scratchFailure(result) + ".";
    return result < 0 ? result : 0;
}

// A trial's code, and whether it was made: the map loaded in a scratch archive holding all it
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

Trial tryMap(Archive& archive, const string& mapName, const std::function<int(int)>& change, string& refusal) {
    refusal.clear();
    ArchiveMgr& archives = Main::instance().archiveMgr();
    string mapText;
    if (const int read = readMapText(archive, mapName, mapText); read != 0) {
        // A map whose text cannot be read does not load, whatever the change.
        refusal = string("Its stored text could not be read: ") + getErrorString(read);
        return {read, true};
    }
    const string archivePath = normalizeArchivePath(archive.getName());
    const string scratchPath = freeScratchPath(archivePath, "map-trial");
    const int scratchId = archives.create(scratchPath);
    if (scratchId < 0) {
        refusal = "No scratch archive could be made beside the archive to try it in: " + scratchFailure(scratchId) + ".";
        return {scratchId, false};
    }
    Trial trial{fillScratch(archive, scratchId, mapText, change, refusal), false};
    archives.close(scratchId);
    if (trial.code == 0) {
        trial.made = true;
        ++trialsMade();
        // What was copied names its own archive by its file name as often as not.
        const ArchiveStandIn standIn(archivePath, scratchPath);
        trial.code = loadLevelBack(reinterpret_cast<const unsigned char*>(mapText.data()), int(mapText.size()), "",
                                   scratchPath, refusal);
        refusal = namingTheTarget(refusal, scratchPath, archivePath);
    }
    Main::instance().tool().fileRemove(scratchPath);
    return trial;
}

}  // namespace

int tryStoredMapWith(int archiveId, const string& mapName, const std::function<int(int)>& change, string& refusal) {
    refusal.clear();
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    return archive ? tryStoredMapWith(*archive, mapName, change, refusal) : EC_NOT_OPEN;
}

int tryStoredMapWith(Archive& archive, const string& mapName, const std::function<int(int)>& change, string& refusal) {
    return tryMap(archive, mapName, change, refusal).code;
}

StoredMapVerdict judgeStoredMapAsItStands(Archive& archive, const string& mapName) {
    StoredMapVerdict verdict;
    const Trial trial = tryMap(archive, mapName, [](int) { return 0; }, verdict.reason);
    verdict.code = trial.code;
    verdict.kind = !trial.made       ? StoredMapVerdict::NOT_TRIED
                   : trial.code == 0 ? StoredMapVerdict::LOADS
                                     : StoredMapVerdict::BROKEN_BEFORE;
    if (verdict.kind == StoredMapVerdict::LOADS) verdict.reason.clear();
    return verdict;
}

StoredMapVerdict judgeStoredMapChange(Archive& archive, const string& mapName, const std::function<int(int)>& change) {
    StoredMapVerdict verdict;
    const Trial trial = tryMap(archive, mapName, change, verdict.reason);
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
    const StoredMapVerdict before = judgeStoredMapAsItStands(archive, mapName);
    if (before.kind != StoredMapVerdict::LOADS) return before;
    verdict.kind = StoredMapVerdict::BREAKS;
    return verdict;
}

StoredMapVerdict judgeStoredMapChange(int archiveId, const string& mapName, const std::function<int(int)>& change) {
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (archive) return judgeStoredMapChange(*archive, mapName, change);
    StoredMapVerdict verdict;
    verdict.kind = StoredMapVerdict::NOT_TRIED;
    verdict.code = EC_NOT_OPEN;
    verdict.reason = string("The archive is not open: ") + getErrorString(EC_NOT_OPEN);
    return verdict;
}

unsigned storedMapTrialCount() { return trialsMade(); }

}  // namespace Kestrova
