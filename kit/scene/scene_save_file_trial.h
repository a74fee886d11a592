#pragma once
// A save to files tried before it replaces anything: the tile sets, templates and pictures the
// level writes beside its map are written in place with each file's former bytes kept, and the
// map is loaded back from its directory before it is stored. When it would not load, or cannot
// be stored, every file the save wrote goes back to what it held (or away, when it was new)
// and the map file is left as it was, and the folders the save made for it are taken away.
#include <Kestrova/Memory.h>

#include "core/tool/folders_made.h"

namespace Kestrova {

class Scene;
struct SceneSaveContext;

class SceneFileTrial {
public:
    // Keeps what the file at `path` holds now (that there is none, when it does not exist), once
    // per path, and makes the folder it goes into.
    void keep(const string& path);
    // Makes the folder the map goes into before anything is written or tried there: the trial
    // load reaches the level's references from it, through its ".." as well.
    bool makeMapFolder(const string& mapPath);
    // The map text loaded back from the map's directory as SceneMgr::loadFromFile would load the
    // stored map: 0, or the load's code after logging why the level was not saved.
    int tryMap(const SceneSaveContext& context, const unsigned char* text, int length);
    // Every file kept goes back to what it held; one that did not exist is removed, and so is
    // a folder made for the map once it is empty.
    void putBack();

private:
    struct KeptFile {
        string path;
        bool existed = false;
        string bytes;
    };
    vector<KeptFile> kept;
    FoldersMade folders;
};

// Scene::save without an archive path: the writer's pass under a file trial. The first error
// recorded, or 0.
int saveToFilesTried(Scene& scene, SceneSaveContext& context);

}  // namespace Kestrova
