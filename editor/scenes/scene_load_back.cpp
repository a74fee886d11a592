// Maps tried before they are stored, so that a map the kit would refuse to load never
// replaces anything: a scene as the kit tries a save, or a map text loaded as the archive's own.
#include "scenes/scene_load_back.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>

#include <cstdio>

#include "core/uri/archive_stand_in.h"
#include "scene/scratch_archive.h"

using namespace Kestrova;

namespace {

constexpr int MAP_SIZE_REFUSED = -1275;
constexpr int CONTENT_REFUSED = -1274;

// A text check loads under a name of its own while the map being edited stays open.
unsigned loadBackCounter = 0;

Main& kit() { return Main::instance(); }

}  // namespace

string sceneLoadBackReason(int code, const string& refusal) {
    if (code == MAP_SIZE_REFUSED) return "Its map or tile size is larger than a stored Scene may have.";
    if (!refusal.empty()) return refusal;
    if (code == CONTENT_REFUSED) return "Some of its tile sets, layers or objects could not be loaded.";
    char text[96];
    std::snprintf(text, sizeof text, "The kit refused to load it (code %d).", code);
    return text;
}

bool mayStoreScene(Scene& scene, const string& name, const string& archivePath, const string& title,
                   const string& cause) {
    string refusal;
    const int tried = scene.trySave(name, name, archivePath, true, refusal);
    if (tried == 0) return true;
    const string reason = sceneLoadBackReason(tried, refusal);
    // A value the map cannot hold is said as it is: the level was never tried. The map itself
    // may load while another stored map that shares what it writes would not.
    const bool leftOut = tried == EC_BAD_ARGUMENT && !refusal.empty();
    const char* why = leftOut                               ? "."
                      : tried == EC_STORED_MAP_WOULD_BREAK ? ": another map of the KDC would no longer load."
                      : tried == EC_SAVE_NOT_TRIED         ? ": whether it would load again could not be tried."
                                                            : ": it would not load again.";
    kit().tool().messageBox(title,
                            string("The Scene was not stored") + why + "\n\n" +
                                (cause.empty() ? reason : cause + "\n" + reason),
                            MB_BUTTON_OK, MB_TYPE_ERROR);
    return false;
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

int loadBackInScratchArchive(const string& map, const string& archivePath, const char* purpose,
                             const std::function<int(int)>& store, const string& storeFailed, string& reason) {
    reason.clear();
    const string scratchPath = freeScratchPath(archivePath, purpose);
    const int scratchId = kit().archiveMgr().create(scratchPath);
    if (scratchId < 0) {
        reason = "No scratch archive could be made to try it in: " + scratchFailure(scratchId) + ".";
        return scratchId;
    }
    int result = store(scratchId);
    kit().archiveMgr().close(scratchId);
    if (result < 0) {
        reason = storeFailed;
    } else {
        // Read as a map of the scratch archive, whose addresses of the open archive lead back into it.
        const ArchiveStandIn standIn(archivePath, scratchPath);
        result = loadBackSceneText(reinterpret_cast<const uint8_t*>(map.data()), int(map.size()), scratchPath, reason);
        reason = namingTheTarget(reason, scratchPath, archivePath);
    }
    kit().tool().fileRemove(scratchPath);
    return result;
}
