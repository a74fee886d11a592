// Maps tried before they are stored, so that a map the kit would refuse to load never
// replaces anything: a scene in a scratch archive, or a map text loaded as the archive's own.
#include "scenes/scene_load_back.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>

#include "scenes/scratch_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace Kestrova;

namespace {

constexpr int NO_SCRATCH = -1;
constexpr int MAP_SIZE_REFUSED = -1275;
constexpr int CONTENT_REFUSED = -1274;
// The scratch map's own name: the scene being checked may be loaded under the stored name.
constexpr const char* SCRATCH_MAP = "__load_back.tmx";

// A text check loads under a name of its own while the map being edited stays open.
unsigned loadBackCounter = 0;

Main& kit() { return Main::instance(); }

string archiveFileName(const string& archivePath) {
    string name, extension;
    kit().tool().fileGetName(archivePath, name);
    kit().tool().fileGetExtension(archivePath, extension);
    if (name.empty()) name = "archive";
    return extension.empty() ? name : name + "." + extension;
}

// Stores the map into the open scratch archive and loads it back; the kit's code, and the
// kit's words for a refused load in `refusal`.
int storeAndLoad(Scene& scene, int archiveId, const string& scratchPath, string& refusal) {
    uint8_t* text = nullptr;
    int length = 0;
    const int saved = scene.saveToBuffer(text, length, SCRATCH_MAP, SCRATCH_MAP, scratchPath, true);
    if (saved != 0 || !text) {
        CMem::free(text);
        return saved < 0 ? saved : NO_SCRATCH;
    }
    Archive* archive = kit().archiveMgr().get(archiveId);
    Archive::Block map;
    kit().tool().szCopy(map.name, SCRATCH_MAP, sizeof map.name);
    kit().tool().szCopy(map.type, "ZOV_XML", sizeof map.type);
    map.store = ABS_ZLIB;
    map.data = text;
    map.size = uint64_t(length);
    const int added = archive ? archive->blockAdd(map) : NO_SCRATCH;
    CMem::free(text);
    if (added != 0) return added < 0 ? added : NO_SCRATCH;
    const int loaded = kit().sceneMgr().load(archiveId, SCRATCH_MAP, nullptr);
    if (loaded <= 0) {
        refusal = kit().sceneMgr().getLoadError();
        return loaded < 0 ? loaded : NO_SCRATCH;
    }
    kit().sceneMgr().close(loaded);
    return 0;
}

}  // namespace

string sceneLoadBackReason(int code, const string& refusal) {
    if (code == MAP_SIZE_REFUSED) return "Its map or tile size is larger than a stored Scene may have.";
    if (!refusal.empty()) return refusal;
    if (code == CONTENT_REFUSED) return "Some of its tile sets, layers or objects could not be loaded.";
    if (code == NO_SCRATCH) return "It could not be tried in a scratch archive.";
    char text[96];
    std::snprintf(text, sizeof text, "The kit refused to load it (code %d).", code);
    return text;
}

int checkSceneLoadsBack(Scene& scene, const string& archivePath, string& reason) {
    reason.clear();
    const std::filesystem::path folder = makeScratchFolder("kestrova-load-back-");
    int result = NO_SCRATCH;
    string refusal;
    if (!folder.empty()) {
        const string scratchPath = (folder / archiveFileName(archivePath).c_str()).string().c_str();
        const int archiveId = kit().archiveMgr().create(scratchPath);
        if (archiveId > 0) {
            result = storeAndLoad(scene, archiveId, scratchPath, refusal);
            kit().archiveMgr().close(archiveId);
        } else if (archiveId < 0) {
            result = archiveId;
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    if (result != 0) reason = sceneLoadBackReason(result, refusal);
    return result;
}

int loadBackSceneText(const uint8_t* text, int length, const string& archivePath, string& reason) {
    reason.clear();
    int result = -511;
    string refusal;
    if (text && length > 0) {
        char name[48];
        std::snprintf(name, sizeof name, "__scene_load_back_%u.tmx", loadBackCounter++);
        SceneMgr& scenes = kit().sceneMgr();
        const int id = scenes.loadFromBuffer(text, length, name, archivePath, nullptr);
        if (id > 0)
            scenes.close(id);
        else
            refusal = scenes.getLoadError();
        result = id > 0 ? 0 : id < 0 ? id : CONTENT_REFUSED;
    }
    if (result != 0) reason = sceneLoadBackReason(result, refusal);
    return result;
}
