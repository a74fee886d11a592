// A save into an archive is first made into a copy of that archive beside it and loaded back
// from there: a level that would not load from the archive is never written into it.
#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "core/platform/file_copy.h"
#include "scene/scene_log.h"
#include "scene/tmx_writer.h"

#include <string>

namespace Kestrova {

namespace {

// The trial's map loads under a name of its own (the scene being saved may bear the level's),
// and its copy of the archive takes a file name nothing holds.
unsigned trialCounter = 0;

// "<dir>/.<file>.save-trial-N.kdc" beside the target, free of files and of their locks.
string freeTrialPath(const string& target) {
    Tool& tool = Main::instance().tool();
    const size_t slash = target.find_last_of("/\\");
    const string directory = slash == string::npos ? string() : target.substr(0, slash + 1);
    const string file = slash == string::npos ? target : target.substr(slash + 1);
    for (;;) {
        const string path = directory + "." + file + ".save-trial-" + std::to_string(trialCounter++).c_str() + ".kdc";
        if (!tool.fileExists(path) && !tool.fileExists(path + ".lock")) return path;
    }
}

// Writes the level into the archive copy `copyPath` and loads the map text back from it as
// the kit loads a map stored there. 0, or the code; `refusal` holds the loader's reason.
int saveAndLoadBack(Scene& scene, SceneSaveContext& trial, string& refusal) {
    unsigned char* text = nullptr;
    int length = 0;
    const int saved = runSceneSave(scene, trial, &text, &length);
    if (!text) return saved < 0 ? saved : EC_NO_DATA;
    SceneMgr& scenes = Main::instance().sceneMgr();
    const string name = ("__level_save_trial_" + std::to_string(trialCounter++) + ".tmx").c_str();
    const int loaded = scenes.loadFromBuffer(text, length, name, trial.archivePath, nullptr);
    CMem::free(text);
    // What failed on the way but did not keep the level from loading is the real save's to say.
    if (loaded > 0) {
        scenes.close(loaded);
        return 0;
    }
    refusal = scenes.getLoadError();
    return saved < 0 ? saved : loaded < 0 ? loaded : EC_MAP_REFUSED;
}

}  // namespace

int trySaveIntoArchiveCopy(Scene& scene, const SceneSaveContext& context) {
    Tool& tool = Main::instance().tool();
    const string target = normalizeArchivePath(context.archivePath);
    const string copy = freeTrialPath(target);
    int result = EC_FILE_OPEN;
    string refusal;
    const bool copied = !tool.fileExists(target) || platform::copyFileTo(target, copy);
    if (copied) {
        SceneSaveContext trial = context;
        trial.archivePath = copy;
        trial.targetArchive = target;
        result = saveAndLoadBack(scene, trial, refusal);
    }
    tool.fileRemove(copy);
    if (result == 0) return 0;
    const string level = context.levelName.empty() ? scene.getName() : context.levelName;
    if (!copied) {
        sceneLog(LL_ERROR, "[Scene] Error: level '%s' was not saved to '%s': it could not be tried in a copy beside it.\n",
                 level.c_str(), target.c_str());
    } else if (!refusal.empty()) {
        sceneLog(LL_ERROR, "[Scene] Error: level '%s' was not saved to '%s': it would not load from it. %s\n",
                 level.c_str(), target.c_str(), refusal.c_str());
    } else {
        sceneLog(LL_ERROR, "[Scene] Error: level '%s' was not saved to '%s': it would not load from it (code %d).\n",
                 level.c_str(), target.c_str(), result);
    }
    return result;
}

}  // namespace Kestrova
