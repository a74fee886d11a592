// A save to files replaces no file with a level that would not load: the map is loaded back
// from where it goes before it is stored, and what the save wrote beside it is put back when
// the map is not stored.
#include "scene/scene_save_file_trial.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include "core/tool/whole_file_write.h"
#include "scene/scene_log.h"
#include "scene/scene_reference.h"
#include "scene/tmx_writer.h"

#include <algorithm>
#include <string>

namespace Kestrova {

namespace {

// Each trial's map loads under a name no other load holds.
unsigned loadBackCounter = 0;

}  // namespace

int loadLevelBack(const unsigned char* text, int length, const string& directory, const string& archivePath,
                  string& refusal) {
    SceneMgr& scenes = Main::instance().sceneMgr();
    const string name = joinPath(directory, ("__level_save_trial_" + std::to_string(loadBackCounter++) + ".tmx").c_str());
    const int loaded = scenes.loadFromBuffer(text, length, name, archivePath, nullptr);
    if (loaded > 0) {
        scenes.close(loaded);
        return 0;
    }
    refusal = scenes.getLoadError();
    return loaded < 0 ? loaded : EC_MAP_REFUSED;
}

void SceneFileTrial::keep(const string& path) {
    if (std::any_of(kept.begin(), kept.end(), [&path](const KeptFile& file) { return file.path == path; })) return;
    // A folder the file goes into, made here as its writer would make it, goes again with the file.
    folders.makeFor(path);
    KeptFile file;
    file.path = path;
    file.existed = Main::instance().tool().fileExists(path);
    if (file.existed) {
        size_t size = 0;
        void* bytes = SDL_LoadFile(path.c_str(), &size);
        // A file that cannot be read cannot be put back either: it is left to the save.
        if (!bytes) return;
        file.bytes.assign(static_cast<const char*>(bytes), size);
        SDL_free(bytes);
    }
    kept.push_back(std::move(file));
}

bool SceneFileTrial::makeMapFolder(const string& mapPath) { return folders.makeFor(mapPath); }

int SceneFileTrial::tryMap(const SceneSaveContext& c, const unsigned char* text, int length) {
    string refusal;
    const int loaded = loadLevelBack(text, length, c.directory, "", refusal);
    // The load leaves the log without the save's prefix, as every load does.
    SceneLogSection::resume();
    if (loaded == 0) return 0;
    sceneLog(LL_ERROR, "Error: level '%s' was not saved to '%s': it would not load from there. %s No file was changed.\n",
             c.levelName.c_str(), c.mapPath.c_str(), refusal.c_str());
    return loaded;
}

void SceneFileTrial::putBack() {
    Tool& tool = Main::instance().tool();
    for (auto file = kept.rbegin(); file != kept.rend(); ++file) {
        const bool back = file->existed ? writeFileWhole(file->path, file->bytes.data(), file->bytes.size())
                                        : !tool.fileExists(file->path) || tool.fileRemove(file->path);
        if (!back)
            sceneLog(LL_ERROR, "[Scene] Error: '%s', written by a save that was not completed, could not be put back as it was.\n",
                     file->path.c_str());
    }
    kept.clear();
    folders.removeEmpty();
}

int saveToFilesTried(Scene& scene, SceneSaveContext& context) {
    SceneFileTrial trial;
    context.fileTrial = &trial;
    if (!trial.makeMapFolder(context.filePath)) {
        sceneLog(LL_ERROR, "Error: level '%s' was not saved to '%s': its folder could not be made (%s).\n",
                 context.levelName.empty() ? scene.getName().c_str() : context.levelName.c_str(),
                 context.filePath.c_str(), SDL_GetError());
        trial.putBack();
        return EC_FILE_OPEN;
    }
    const int result = runSceneSave(scene, context, nullptr, nullptr);
    context.fileTrial = nullptr;
    if (!context.mapStored) trial.putBack();
    return result;
}

void SceneSaveContext::aboutToWriteFile(const string& path) {
    if (fileTrial) fileTrial->keep(path);
}

}  // namespace Kestrova
