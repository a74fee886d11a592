// A save into an archive is first made into a scratch archive beside it and loaded back from
// there: a level that would not load from the archive is never written into it. The scratch
// archive holds what the trial wrote and the blocks of the target the level reaches, so the
// trial costs what the level costs, whatever else the target holds. The other maps stored there
// that read a tile set or picture the save writes over are loaded with it too. Scene::trySave is the
// trial alone, for callers that store the map text themselves.
#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "core/uri/archive_stand_in.h"
#include "scene/scene_log.h"
#include "scene/scene_save_other_maps.h"
#include "scene/scratch_archive.h"
#include "scene/tmx_writer.h"

#include <string>

namespace Kestrova {

namespace {

// Gives the scratch archive every block of the target that the map text or a document the
// trial wrote names and that the trial did not write itself, then those the copied documents
// name, until none is missing. 0 or the code of the first block that failed.
int copyWhatTheLevelNames(const SceneSaveContext& trial, const unsigned char* text, int length) {
    vector<string> documents;
    documents.emplace_back(reinterpret_cast<const char*>(text), size_t(length));
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int scratchId = archives.load(trial.archivePath, AOM_READWRITE);
    if (scratchId < 0) return scratchId;
    Archive& scratch = *archives.get(scratchId);
    int result = 0;
    visitStoredArchive(trial, [&](Archive& target) {
        result = copyNamedBlocks(target, scratch, documents);
        return true;
    });
    archives.close(scratchId);
    return result;
}

// Writes the level into the scratch archive of `trial`, gives it what the level names in the
// target, and loads the map text back from it as the kit loads a map stored there. 0, or the
// code; `refusal` holds the loader's reason.
int saveAndLoadBack(Scene& scene, SceneSaveContext& trial, string& refusal) {
    unsigned char* text = nullptr;
    int length = 0;
    const int saved = runSceneSave(scene, trial, &text, &length);
    refusal = trial.refusal;
    if (!text) return saved < 0 ? saved : EC_NO_DATA;
    const int copied = copyWhatTheLevelNames(trial, text, length);
    if (copied < 0) {
        CMem::free(text);
        refusal = string("A block of the archive that the level names could not be read: ") + getErrorString(copied);
        return copied;
    }
    // What the trial wrote names the target's blocks by the target's file name, as the real save
    // will: in the scratch archive, those are the ones it stands for.
    const ArchiveStandIn standIn(trial.storedArchive(), trial.archivePath);
    const int loaded = loadLevelBack(text, length, "", trial.archivePath, refusal);
    CMem::free(text);
    // What failed on the way but did not keep the level from loading is the real save's to say.
    if (loaded == 0) return 0;
    return saved < 0 ? saved : loaded;
}

}  // namespace

int trySaveIntoScratchArchive(Scene& scene, const SceneSaveContext& context, string* reason) {
    Tool& tool = Main::instance().tool();
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const string target = normalizeArchivePath(context.archivePath);
    const string scratch = freeScratchPath(target, "save-trial");
    string refusal;
    const int created = archives.create(scratch);
    int result = created < 0 ? int(EC_SAVE_NOT_TRIED) : 0;
    if (created >= 0) {
        archives.close(created);
        SceneSaveContext trial = context;
        trial.archivePath = scratch;
        trial.targetArchive = target;
        result = saveAndLoadBack(scene, trial, refusal);
        if (result == 0) result = tryOtherStoredMaps(context, trial, refusal);
        refusal = namingTheTarget(refusal, scratch, target);
    }
    tool.fileRemove(scratch);
    if (result == 0) return 0;
    if (reason)
        *reason = created < 0 ? "No scratch archive could be made beside the archive to try it in: " +
                                    scratchFailure(created) + "."
                              : refusal;
    const string level = context.levelName.empty() ? scene.getName() : context.levelName;
    if (created < 0) {
        sceneLog(LL_ERROR, "[Scene] Error: level '%s' was not saved to '%s': it could not be tried in a scratch archive beside it (%s).\n",
                 level.c_str(), target.c_str(), scratchFailure(created).c_str());
    } else if (result == EC_STORED_MAP_WOULD_BREAK) {
        sceneLog(LL_ERROR, "[Scene] Error: level '%s' was not saved to '%s'. %s\n", level.c_str(), target.c_str(),
                 refusal.c_str());
    } else if (!refusal.empty()) {
        sceneLog(LL_ERROR, "[Scene] Error: level '%s' was not saved to '%s': it would not load from it. %s\n",
                 level.c_str(), target.c_str(), refusal.c_str());
    } else {
        sceneLog(LL_ERROR, "[Scene] Error: level '%s' was not saved to '%s': it would not load from it (code %d).\n",
                 level.c_str(), target.c_str(), result);
    }
    return result;
}

int Scene::trySave(const string& filePath, const string& levelName, const string& archivePath, bool forceConsolidation,
                   string& reason) {
    reason.clear();
    SceneSaveContext context;
    context.scene = this;
    context.filePath = filePath;
    context.levelName = levelName;
    context.archivePath = archivePath;
    context.forceConsolidation = forceConsolidation;
    if (!context.archiveMode()) return EC_BAD_ARGUMENT;
    return trySaveIntoScratchArchive(*this, context, &reason);
}

}  // namespace Kestrova
